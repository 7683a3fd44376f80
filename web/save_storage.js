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
//
// The settings, twinfall.ini, are kept the same way once the game has
// rewritten them (the menu's settings; the key help, shown once): the kept
// file replaces the page's before the game starts, and a setting the page
// has that the kept file does not mention, even in a comment (a switch
// added since), is added at its end, as the desktop's launcher adds it.
var TWINFALL_PLAY_DIR = '/play';
var TWINFALL_SAVE_DIR = '/save';
var TWINFALL_KEPT = ['records.txt', 'twinfall.ini'];

// The kept settings with the page's settings they do not mention added.
function twinfallSettings(kept, page) {
  var text = kept;
  page.split('\n').forEach(function(line) {
    var key = /^\s*([a-z_]+)\s*=/.exec(line);
    if (!key || new RegExp('^[ \\t#]*' + key[1] + '[ \\t]*=', 'm').test(kept)) return;
    if (text !== '' && text[text.length - 1] !== '\n') text += '\n';
    text += line.trim() + '\n';
  });
  return text;
}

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
    TWINFALL_KEPT.forEach(function(name) {
      var kept = TWINFALL_SAVE_DIR + '/' + name, play = TWINFALL_PLAY_DIR + '/' + name;
      if (!FS.analyzePath(kept).exists) return;
      if (name === 'twinfall.ini' && FS.analyzePath(play).exists)
        FS.writeFile(play, twinfallSettings(FS.readFile(kept, { encoding: 'utf8' }),
                                            FS.readFile(play, { encoding: 'utf8' })));
      else
        FS.writeFile(play, FS.readFile(kept));
    });
    FS.chdir(TWINFALL_PLAY_DIR);

    // A records or settings file renamed into place: its bytes are kept.
    // (The game's rename has happened either way: a copy that fails is only
    // reported.)
    var rename = FS.rename;
    FS.rename = function(from, to) {
      rename(from, to);
      TWINFALL_KEPT.forEach(function(name) {
        var play = TWINFALL_PLAY_DIR + '/' + name;
        var node = FS.analyzePath(play).object;
        if (!node || FS.lookupPath(to).node !== node) return;
        try {
          FS.writeFile(TWINFALL_SAVE_DIR + '/' + name, FS.readFile(play));
        } catch (error) {
          err('Twinfall: ' + name + ' cannot be kept in this browser (' + error + ')');
        }
      });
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
