// The prefix's agent key set for a browser case or the bridge benchmark and put back after it,
// and the Wine prefix as those scripts reach it: through BROWSER_TEST_WINE_RUN, the build's
// wrapper for the benchmark, a case file's own prefix for the browser cases (real_host.js). The
// key's earlier contents are saved in a folder of their own, outside every case folder (a case's
// folder is made anew when it opens).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');

const kAgentKey = 'HKLM\\Software\\Orvanta\\Tarvik\\1.0';
const wineRun = process.env.BROWSER_TEST_WINE_RUN;

// A program of the prefix (reg, taskkill...); answers its output.
function wine(...args) {
    return execFileSync(wineRun, args, {stdio: ['ignore', 'pipe', 'ignore']}).toString().replace(/\r/g, '');
}

// A file of this machine as the prefix's programs name it.
const windowsPath = (file) => 'Z:' + path.resolve(file).replace(/\//g, '\\');

// Writes the values ({name: text} for REG_SZ, {name: [text, type]} for another type) into the
// agent's key. Answers how to end the agent and put the key back as it was.
function setAgentKey(values) {
    const savedDir = fs.mkdtempSync(path.join(os.tmpdir(), 'agent-key-'));
    const saved = path.join(savedDir, 'agent-key.reg');
    let existed = true;
    try {
        wine('reg', 'export', kAgentKey, windowsPath(saved));
    } catch {
        existed = false;
    }
    for (const [name, value] of Object.entries(values)) {
        const [data, type] = Array.isArray(value) ? value : [value, 'REG_SZ'];
        wine('reg', 'add', kAgentKey, '/v', name, '/t', type, '/d', data, '/f');
    }
    return () => {
        try {
            wine('taskkill', '/F', '/IM', 'tarvik_agent.exe');
        } catch {}
        wine('reg', 'delete', kAgentKey, '/f');
        if (existed) wine('reg', 'import', windowsPath(saved));
        fs.rmSync(savedDir, {recursive: true, force: true});
    };
}

module.exports = {kAgentKey, wine, windowsPath, setAgentKey};
