// The page's side of the browser app, built into the app's code (arbook.js, as emscripten's pre-js,
// so that it sees the app's file system): it loads the book's files into /book and the persistent
// data folder /data (kept in the browser's IndexedDB) before main() runs, shows progress and errors,
// and keeps /data saved.

Object.assign(Module, (function () {
  const statusLine = document.getElementById("status");
  const show = (text, isError) => {
    statusLine.textContent = text;
    statusLine.className = isError ? "error" : "";
    statusLine.style.display = text ? "" : "none";
  };

  // Every path segment encoded on its own, so that a file name with "#", "?" or "%" is fetched as named.
  const bookUrl = (path) => "book/" + path.split("/").map(encodeURIComponent).join("/");

  async function loadBook() {
    const listing = await fetch("book-files.json");
    if (!listing.ok) throw new Error("the server lists no book (book-files.json: " + listing.status + ")");
    const list = await listing.json();
    let loaded = 0;
    let next = 0;
    // A few transfers at a time: a book has hundreds of small files.
    const worker = async () => {
      while (next < list.files.length) {
        const file = list.files[next++];
        const reply = await fetch(bookUrl(file.path));
        if (!reply.ok) throw new Error("cannot load " + file.path + " of the book: " + reply.status);
        const bytes = new Uint8Array(await reply.arrayBuffer());
        const target = "/book/" + file.path;
        FS.mkdirTree(target.slice(0, target.lastIndexOf("/")));
        FS.writeFile(target, bytes);
        loaded += bytes.length;
        show("Loading the book… " + Math.round((100 * loaded) / Math.max(1, list.bytes)) + " %");
      }
    };
    await Promise.all([worker(), worker(), worker(), worker(), worker(), worker()]);
    Module.arbookBookBytes = loaded;
  }

  function syncData(populate) {
    return new Promise((resolve, reject) => FS.syncfs(populate, (e) => (e ? reject(e) : resolve())));
  }

  let saving = false;
  function saveData() {
    if (saving) return;
    saving = true;
    syncData(false).catch((e) => console.error("arbook: the data folder could not be saved: " + e))
      .finally(() => { saving = false; });
  }

  return {
    canvas: document.getElementById("canvas"),
    arbookStartMs: performance.now(),
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    arbookShowError: (text) => show(text, true),
    onAbort: (what) => show("The app stopped: " + what, true),
    arbookLoad: function () {
      addRunDependency("book");
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      Promise.all([loadBook(), syncData(true)])
        .then(() => {
          show("");
          // The data folder is saved every few seconds and when the page is hidden or left.
          setInterval(() => saveData(), 3000);
          document.addEventListener("visibilitychange", () => { if (document.hidden) saveData(); });
          window.addEventListener("pagehide", () => saveData());
          removeRunDependency("book");
        })
        .catch((e) => show("The book could not be loaded: " + e.message, true));
    },
  };
})());

// Added to what runs before main(), not in its place: the file packager's own step (the fonts) is
// there too.
Module.preRun = [].concat(Module.preRun || [], [() => Module.arbookLoad()]);
