// The game's data folder in the browser: /data, kept in the browser's IndexedDB.
//
// Before the game starts, the folder is mounted and its stored files are loaded (the game waits
// for that: it is a run dependency). Afterwards the game asks for Module.syncDataFolder() after
// each commit of its store and when the page is hidden; a sync asked for while one is running
// follows it, so the last state always reaches the browser's storage.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('data-folder');
  FS.syncfs(true, function (error) {
    if (error) console.error('reading the stored data folder failed: ' + error);
    removeRunDependency('data-folder');
  });
});

(function () {
  var running = false;
  var again = false;
  Module.syncDataFolder = function () {
    if (running) {
      again = true;
      return;
    }
    running = true;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) console.error('storing the data folder failed: ' + error);
      if (again) {
        again = false;
        Module.syncDataFolder();
      }
    });
  };
  Module.dataFolderSynced = function () {
    return !running && !again;
  };
})();

