// What the real host's cases share. A case file has a Wine prefix of its own, prepared as an
// installer would (TRESSEL.OCX registered with the prefix's regsvr32), made before its first case
// and removed after its last; the build's prefix is never touched, so these cases hold no lock and
// run beside the rest. The cases of a file run one after another in that prefix: each sets the
// agent's key for itself (the substitute agent from "ENGINE" on the sample bases, on the base
// Archive), opens a Chromium whose host is tarvik_host.exe in the prefix, reads a command log of
// its own agent, and at its end ends the agent and puts the key back.
'use strict';
const test = require('node:test');
const fs = require('fs');
const path = require('path');
const {spawnSync} = require('child_process');
const {openCase, waitForControls, sourceDir} = require('./harness');
const {kAgentKey, wine, windowsPath, setAgentKey} = require('./agent_key');

// The host, the agent and TRESSEL.OCX start under Wine: allow them their time.
const kBoundMs = 45000;
const binDir = process.env.BROWSER_TEST_BIN;

// Makes the case file's prefix before its first case, with one persistent wineserver, and removes
// it after its last. The wrappers of BROWSER_TEST_HOST and BROWSER_TEST_WINE_RUN find it by
// TARVIK_CASE_PREFIX, which the browsers of the file inherit.
function useCasePrefix() {
    const prefix = path.join(process.env.BROWSER_TEST_WORK, 'wineprefix');
    process.env.TARVIK_CASE_PREFIX = prefix;
    // Detached, as the prefix's own programs keep the standard handles they start with.
    const detached = (program, args, options = {}) =>
        spawnSync(program, args, {stdio: 'ignore', env: {...process.env, WINEPREFIX: prefix}, ...options});
    const endPrefix = () => {
        detached('wineserver', ['-k']);
        fs.rmSync(prefix, {recursive: true, force: true});
    };
    test.before(() => {
        endPrefix();
        fs.mkdirSync(path.dirname(prefix), {recursive: true});
        if (detached(path.join(sourceDir, 'cmake/make-wineprefix.sh'), [prefix]).status !== 0)
            throw new Error(`the Wine prefix ${prefix} could not be made`);
        detached('wineserver', ['-p']);
        detached(process.env.BROWSER_TEST_WINE_RUN, ['wineboot']);
        const registered =
            detached(process.env.BROWSER_TEST_WINE_RUN, ['regsvr32', '/s', 'TRESSEL.OCX'], {cwd: binDir});
        if (registered.status !== 0)
            throw new Error(`regsvr32 could not register TRESSEL.OCX in ${prefix} (${registered.status})`);
    });
    test.after(endPrefix);
}

function registeredBase() {
    const line =
        wine('reg', 'query', kAgentKey, '/v', 'ActiveBase').split('\n').find((l) => /ActiveBase/.test(l));
    return line ? line.trim().split(/\s+/).slice(2).join(' ') : null;
}

// The agent's command log: its processes, its starts and each command with the mailbox as it found
// it (hex).
function readLog(file) {
    const log = {launches: 0, starts: 0, commands: []};
    if (!fs.existsSync(file)) return log;
    for (const line of fs.readFileSync(file, 'utf8').split('\n').filter(Boolean)) {
        const [first, rest] = line.split(' ');
        if (first === 'launch')
            log.launches += 1;
        else if (first === 'start')
            log.starts += 1;
        else
            log.commands.push({command: Number(first), mailbox: rest || ''});
    }
    return log;
}

// Answers what read() gives once found() holds for it; throws with what came within the bound.
async function waitUntil(read, found, what) {
    const until = Date.now() + kBoundMs;
    for (;;) {
        const seen = read();
        if (found(seen)) return seen;
        if (Date.now() > until) throw new Error(`${what} did not come to it: ${JSON.stringify(seen)}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

const waitForLog = (file, found) => waitUntil(() => readLog(file), found, 'the agent\'s log');

// The log of an agent that was never launched.
const kNothingHeard = {launches: 0, starts: 0, commands: []};

// A mailbox of 2,048 bytes: these bytes (hex) from offset 0, zeros after them.
const mailbox = (hex = '') => hex.replace(/ /g, '') + '00'.repeat(2048 - hex.replace(/ /g, '').length / 2);

// A case's browser with the real host, and the agent's key for the case: the substitute agent on
// the sample bases, on the base Archive (so that the sample page's Handbook is a switch), with
// more values in key ({name: text} or {name: [text, type]}). managedStorage goes to openCase.
// Answers the run, the agent's log file and how to end the browser and the agent and put the key
// back.
async function openWithAgent(name, {key = {}, managedStorage = null} = {}) {
    const caseDir = path.join(process.env.BROWSER_TEST_WORK, name);
    const logFile = path.join(caseDir, 'agent-commands.log');
    const run = await openCase(name, {
        host: 'real',
        managedStorage,
        env: {
            TARVIK_AGENT_LOG: windowsPath(logFile),
            TARVIK_HOST_STDERR: path.join(caseDir, 'host-stderr.log'),
        },
    });
    let restore;
    try {
        restore = setAgentKey({
            ENGINE: `"${windowsPath(path.join(binDir, 'tarvik_agent.exe'))}"`,
            ActiveBase: 'Archive',
            DataRoot: windowsPath(path.join(sourceDir, 'demo/base')),
            ResultsPage: windowsPath(path.join(caseDir, 'results.htm')),
            ...key,
        });
    } catch (error) {
        await run.close();
        throw error;
    }
    return {run, logFile, close: async () => {
        await run.close();
        restore();
    }};
}

// Opens a page whose embeds all become working controls and whose Search box has the agent up.
async function openStarted(run, url, controls) {
    const page = await run.openPage(url);
    page.setDefaultTimeout(kBoundMs);
    await waitForControls(page, 'ready', controls);
    await page.waitForFunction(
        () => document.querySelector('[data-tressel-control="search"]').dataset.started === 'started');
    return page;
}

const queryLine = (page) => page.evaluate(
    () => document.querySelector('[data-tressel-control="search"]').shadowRoot.querySelector('.query').value);

// The one-line note above the page's controls, or null.
const pageNote = (page) => page.evaluate(() => {
    const note = document.querySelector('[data-tressel-note]');
    return note && note.textContent;
});

// The page's link number i (from 0), the element a person clicks.
const linkOf = (page, i) => page.evaluateHandle((n) => {
    const link = document.querySelectorAll('[data-tressel-control="hyperlink"]')[n];
    return link.shadowRoot.querySelector('.link');
}, i);

module.exports = {
    useCasePrefix,
    registeredBase,
    readLog,
    waitUntil,
    waitForLog,
    kNothingHeard,
    mailbox,
    openWithAgent,
    openStarted,
    queryLine,
    pageNote,
    linkOf,
};
