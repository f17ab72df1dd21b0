// The real host in Chromium: tarvik_host.exe under the build's Wine prefix, started by the browser
// through the build's wrapper, brings the substitute agent up from "ENGINE" on the page's base and
// hands it the same commands and mailbox bytes as the plug-in's controls (the agent's command log).
// The prefix's agent key is set for the case and put back after it; the agent is ended.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const {openCase, waitForControls, fileUrl, writePage, sourceDir, resultsPageHtml, focusedControlPart} =
    require('../harness');
const {kAgentKey, wine, windowsPath, setAgentKey} = require('../agent_key');

const kBoundMs = 45000;
const binDir = process.env.BROWSER_TEST_BIN;

function registeredBase() {
    const line = wine('reg', 'query', kAgentKey, '/v', 'ActiveBase').split('\n').find((l) => /ActiveBase/.test(l));
    return line ? line.trim().split(/\s+/).slice(2).join(' ') : null;
}

// The agent's key for the case: the substitute agent on the sample bases, on the base Archive, so
// that the sample page's Handbook is a switch. Answers how to put the key back.
function setCaseAgentKey(caseDir) {
    return setAgentKey({
        ENGINE: `"${windowsPath(path.join(binDir, 'tarvik_agent.exe'))}"`,
        ActiveBase: 'Archive',
        DataRoot: windowsPath(path.join(sourceDir, 'demo/base')),
        ResultsPage: windowsPath(path.join(caseDir, 'results.htm')),
    });
}

// The agent's command log: its starts and each command with the mailbox as it found it (hex).
function readLog(file) {
    const log = {starts: 0, commands: []};
    if (!fs.existsSync(file)) return log;
    for (const line of fs.readFileSync(file, 'utf8').split('\n').filter(Boolean)) {
        const [first, rest] = line.split(' ');
        if (first === 'start') log.starts += 1;
        else if (first !== 'launch') log.commands.push({command: Number(first), mailbox: rest || ''});
    }
    return log;
}

async function waitForLog(file, found) {
    const until = Date.now() + kBoundMs;
    for (;;) {
        const log = readLog(file);
        if (found(log)) return log;
        if (Date.now() > until) throw new Error(`the agent's log did not come to it: ${JSON.stringify(log)}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

// A mailbox of 2,048 bytes: these bytes (hex) from offset 0, zeros after them.
const mailbox = (hex = '') => hex.replace(/ /g, '') + '00'.repeat(2048 - hex.replace(/ /g, '').length / 2);

async function openWithAgent(name) {
    const caseName = `real_host_${name}`;
    const workDir = path.join(process.env.BROWSER_TEST_WORK, caseName);
    fs.rmSync(workDir, {recursive: true, force: true});
    fs.mkdirSync(workDir, {recursive: true});
    const logFile = path.join(workDir, '..', `${caseName}-commands.log`);
    fs.rmSync(logFile, {force: true});
    const restore = setCaseAgentKey(workDir);
    const run = await openCase(caseName, {host: 'real', env: {TARVIK_AGENT_LOG: windowsPath(logFile)}});
    return {run, logFile, close: async () => {
        await run.close();
        restore();
    }};
}

async function openStarted(run, url, controls) {
    const page = await run.openPage(url);
    page.setDefaultTimeout(kBoundMs);
    await waitForControls(page, 'ready', controls);
    await page.waitForFunction(() => document.querySelector('[data-tressel-control="search"]').dataset.started ===
                                     'started');
    return page;
}

const queryLine = (page) => page.evaluate(
    () => document.querySelector('[data-tressel-control="search"]').shadowRoot.querySelector('.query').value);

test('the sample page starts the agent on its base, a typed Cyrillic query reaches it as the plug-in sends it, ' +
         'and the next page comes up with that query in the line',
     async () => {
         const {run, logFile, close} = await openWithAgent('sample');
         try {
             const sample = fileUrl(path.join(sourceDir, 'demo/search.html'));
             const page = await openStarted(run, sample, 1);
             let log = await waitForLog(logFile, (l) => l.commands.length >= 2);
             assert.strictEqual(registeredBase(), 'Handbook');
             assert.strictEqual(log.starts, 1);
             assert.deepStrictEqual(log.commands, [{command: 104, mailbox: mailbox()}, {command: 2002, mailbox: mailbox()}]);
             assert.strictEqual(await focusedControlPart(page), 'query line');
             assert.strictEqual(await queryLine(page), '');

             await page.keyboard.type('поиск');
             await page.keyboard.press('Enter');
             log = await waitForLog(logFile, (l) => l.commands.length >= 3);
             assert.deepStrictEqual(log.commands[2], {command: 102, mailbox: mailbox('ef ee e8 f1 ea')});

             const again = await openStarted(run, sample, 1);
             assert.strictEqual(await queryLine(again), 'поиск');
             log = await waitForLog(logFile, (l) => l.commands.length >= 5);
             assert.deepStrictEqual(log.commands.slice(3).map((c) => c.command), [104, 2002]);
             assert.strictEqual(log.starts, 1, 'the agent on the page\'s base is not started again');
         } finally {
             await close();
         }
     });

test('a results page\'s links send the exact 2000 request, and 2001 for STATE=1', async () => {
    const {run, logFile, close} = await openWithAgent('links');
    try {
        const hits = [
            {Title: 'Переключение баз', Path: 'C:\\bases.txt', HSEARCHDOCUMENT: 1, Query: 'база агент',
             SEARCHSET_INDEX: 2, STATE: 0},
            {Title: 'Search tips', Path: 'C:\\tips.txt', HSEARCHDOCUMENT: 7, Query: 'abc', SEARCHSET_INDEX: 3,
             STATE: 1},
        ];
        const url = writePage(run.caseDir, 'results.html', resultsPageHtml('Handbook', 'база агент', hits),
                              'windows-1251');
        const page = await openStarted(run, url, 3);
        await waitForLog(logFile, (l) => l.commands.length >= 2);
        const link = (i) => page.evaluateHandle(
            (n) => document.querySelectorAll('[data-tressel-control="hyperlink"]')[n].shadowRoot.querySelector('.link'),
            i);
        await (await link(0)).click();
        let log = await waitForLog(logFile, (l) => l.commands.length >= 3);
        assert.deepStrictEqual(log.commands[2], {
            command: 2000,
            mailbox: mailbox('27 00 01 00 00 00 02 00 00 00 01 00 00 00 0a 00 e1 e0 e7 e0 20 e0 e3 e5 ed f2')
        });
        await (await link(1)).click();
        log = await waitForLog(logFile, (l) => l.commands.length >= 4);
        assert.deepStrictEqual(log.commands[3],
                               {command: 2001, mailbox: mailbox('20 00 01 00 00 00 03 00 00 00 07 00 00 00 03 00 61 62 63')});
    } finally {
        await close();
    }
});
