// Under Node the engine sees the host's files under their own paths, as a native engine would:
// every top-level folder of the host is mounted at its own place, and the working folder is
// the host's. In a browser the engine has only what the page writes (engine.writeFile).
Module["preRun"] = [].concat(Module["preRun"] || [], function mountHostFiles() {
    if (!ENVIRONMENT_IS_NODE) return;
    const hostFs = require("fs");
    for (const name of hostFs.readdirSync("/")) {
        if (name === "dev" || name === "proc" || name === "sys") continue;
        const path = "/" + name;
        try {
            if (!hostFs.statSync(path).isDirectory()) continue;
        } catch (unreadable) {
            continue;
        }
        if (!FS.analyzePath(path).exists) FS.mkdir(path);
        try {
            FS.mount(NODEFS, {root: path}, path);
        } catch (refused) {
            // a folder the host does not let us read stays empty
        }
    }
    FS.chdir(process.cwd());
});
