// Runs one scenario in a fresh instance of the wasm scenario runner (PlayMain.cpp), the same way
// under node and in a browser page: the files it may read are written into the instance's own
// memory file system first, then main is called with the scenario's arguments.
//
//   const result = await runScenario(createArbookPlay, { wasmModule, files, cwd, args });
//   // { exitCode, stdout: [lines], stderr: [lines] }
//
// createArbookPlay is the factory of arbook-play.js; wasmModule a compiled WebAssembly.Module of
// arbook-play.wasm (compiled once, instantiated per scenario); files a Map from absolute path to
// Uint8Array; cwd the folder main starts in.

export async function runScenario(createArbookPlay, { wasmModule, files, cwd, args }) {
  const stdout = [];
  const stderr = [];
  let exitCode = null;
  const instance = await createArbookPlay({
    noInitialRun: true,
    print: (line) => stdout.push(line),
    printErr: (line) => stderr.push(line),
    // The end of main must not end the page or the node process: it ends this instance only.
    quit: (status, toThrow) => {
      exitCode = status;
      throw toThrow;
    },
    onExit: (status) => {
      exitCode = status;
    },
    instantiateWasm: (imports, done) => {
      WebAssembly.instantiate(wasmModule, imports).then((made) => done(made, wasmModule));
      return {};
    },
    preRun: [
      (module) => {
        const fs = module.FS;
        for (const [path, bytes] of files) {
          fs.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
          fs.writeFile(path, bytes);
        }
        fs.mkdirTree(cwd);
        fs.chdir(cwd);
      },
    ],
  });
  try {
    const returned = instance.callMain(args);
    if (exitCode === null && typeof returned === 'number') exitCode = returned;
  } catch (e) {
    if (!(e && e.name === 'ExitStatus')) {
      // A trap or an uncaught JavaScript error: not an exit code the desktop could give.
      stderr.push(`wasm instance aborted: ${e && e.message ? e.message : e}`);
      exitCode = 'abort';
    }
  }
  return { exitCode, stdout, stderr };
}
