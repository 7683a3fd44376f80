// The player's progress and records in the browser (passed to the link with
// --pre-js).
//
// The game reads and writes data/save.sav relative to its working folder,
// /play, where the data package puts the images, the stages,
// data/save.sav.default and twinfall.ini. The save itself lives in /save, a
// folder kept in the browser's IndexedDB (IDBFS), and /play/data/save.sav is
// a link to it, so the game's own fopen, fread and fwrite work unchanged. A
// new visitor's save is made from data/save.sav.default before the game
// starts; a save file the game opened for writing is copied to IndexedDB
// when the game closes it.
//
// The records, records.txt, cannot be such a link: the game writes a new
// file beside it and renames it over the old one, which replaces a link
// rather than writing through it. So the records in play stay in /play, a
// copy of /save/records.txt put there before the game starts, and each time
// the game renames a new records file into place its bytes go to
// /save/records.txt (whose closing sends them to IndexedDB, as the save's).
var TWINFALL_PLAY_DIR = '/play';
var TWINFALL_SAVE_DIR = '/save';
var TWINFALL_RECORDS = 'records.txt';

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir(TWINFALL_SAVE_DIR);
  FS.mount(IDBFS, {}, TWINFALL_SAVE_DIR);
  addRunDependency('twinfall-save');
  FS.syncfs(true, function(error) {
    if (error) err('Twinfall: progress cannot be read from this browser (' + error + '); it is kept until the page closes');
    removeRunDependency('twinfall-save');
  });
  // Runs when the data package and the save are both there.
  addOnPreMain(function() {
    var save = TWINFALL_SAVE_DIR + '/save.sav';
    if (!FS.analyzePath(save).exists) {
      FS.writeFile(save, FS.readFile(TWINFALL_PLAY_DIR + '/data/save.sav.default'));
      FS.syncfs(false, function() {});
    }
    FS.symlink(save, TWINFALL_PLAY_DIR + '/data/save.sav');
    var keptRecords = TWINFALL_SAVE_DIR + '/' + TWINFALL_RECORDS;
    var playRecords = TWINFALL_PLAY_DIR + '/' + TWINFALL_RECORDS;
    if (FS.analyzePath(keptRecords).exists)
      FS.writeFile(playRecords, FS.readFile(keptRecords));
    FS.chdir(TWINFALL_PLAY_DIR);

    // A records file renamed into place: its bytes are kept. (The game's
    // rename has happened either way: a copy that fails is only reported.)
    var rename = FS.rename;
    FS.rename = function(from, to) {
      rename(from, to);
      var node = FS.analyzePath(playRecords).object;
      if (!node || FS.lookupPath(to).node !== node) return;
      try {
        FS.writeFile(keptRecords, FS.readFile(playRecords));
      } catch (error) {
        err('Twinfall: records cannot be kept in this browser (' + error + ')');
      }
    };

    // The game closes the save file after writing it: then it goes to
    // IndexedDB.
    var close = FS.close;
    FS.close = function(stream) {
      var wrote = (stream.flags & 3 /* O_ACCMODE */) !== 0 /* O_RDONLY */ &&
                  stream.path && stream.path.indexOf(TWINFALL_SAVE_DIR + '/') === 0;
      close(stream);
      if (!wrote) return;
      var path = stream.path;
      FS.syncfs(false, function(error) {
        if (error) err('Twinfall: progress cannot be kept in this browser (' + error + ')');
        if (Module['onProgressStored']) Module['onProgressStored'](error, path);
      });
    };
  });
});
