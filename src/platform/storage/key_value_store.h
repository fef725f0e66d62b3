// Key-value storage of strings: the service that keeps the player's progress between runs.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

/// Why a storage operation failed, where the caller can do something about it.
enum class StorageFault {
    /// Any other failure; the message says what the store reported.
    Failed,
    /// The store cannot be written: its file or its folder is read-only.
    ReadOnly,
    /// Another process holds the store's write lock past the wait the store allows.
    Locked,
    /// The store's path names a folder.
    IsFolder,
    /// The file is not a store that can be opened (not a database, damaged, another schema).
    Unreadable,
};

/// A storage operation failed: the message names the store and the key, and the fault says why.
class StorageError : public std::runtime_error {
public:
    explicit StorageError(const std::string& what, StorageFault fault = StorageFault::Failed)
        : std::runtime_error(what), fault_(fault) {}

    /// Why it failed.
    StorageFault Fault() const { return fault_; }

private:
    StorageFault fault_;
};

/// The storage service: text values under text keys. A value once set survives the program.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    /// Whether an entry `key` exists.
    virtual bool HasKey(std::string_view key) const = 0;
    /// The value of entry `key`; throws StorageError when there is none.
    virtual std::string Get(std::string_view key) const = 0;
    /// Sets entry `key` to `value`, replacing an earlier value; kept once this returns.
    virtual void Set(std::string_view key, std::string_view value) = 0;
    /// Removes entry `key`; a missing entry is not an error.
    virtual void Delete(std::string_view key) = 0;
};

/// Keeps entries in memory only: tests and throw-away runs.
class MemoryKeyValueStore final : public KeyValueStore {
public:
    bool HasKey(std::string_view key) const override { return entries_.contains(key); }
    std::string Get(std::string_view key) const override {
        const auto found = entries_.find(key);
        if (found == entries_.end())
            throw StorageError("memory store: no entry \"" + std::string(key) + "\"");
        return found->second;
    }
    void Set(std::string_view key, std::string_view value) override {
        entries_.insert_or_assign(std::string(key), std::string(value));
    }
    void Delete(std::string_view key) override {
        if (const auto found = entries_.find(key); found != entries_.end()) entries_.erase(found);
    }
    /// Every entry, by key.
    const std::map<std::string, std::string, std::less<>>& Entries() const { return entries_; }

private:
    std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace platform
