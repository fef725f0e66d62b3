// What the bag system needs of a factory: taking delivered items and counting a delivery.
#pragma once

class Resource;

/// A station in the world that the player walks into to hand over goods: the refinery and the
/// squeezer.
class IFactory {
public:
    virtual ~IFactory() = default;
    /// Counts `count` delivered items and starts processing if idle. The bag system counts only
    /// items the factory has accepted, so the count never runs ahead of what it holds.
    virtual void AddMaterials(int count) = 0;
    /// Takes one delivered item into the waiting stack; false when this factory does not take
    /// such items.
    virtual bool AddResource(Resource& r) = 0;

protected:
    IFactory() = default;
    IFactory(const IFactory&) = default;
    IFactory& operator=(const IFactory&) = default;
};
