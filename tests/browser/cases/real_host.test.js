// The real host in Chromium: tarvik_host.exe under a Wine prefix of this file's own, started by the
// browser, brings the substitute agent up from "ENGINE" on the page's base and hands it the same
// commands and mailbox bytes as the plug-in's controls (the agent's command log), from the mouse
// and from the keyboard alone; an empty query sends it nothing, and a page from a loopback HTTP
// server that no administrator listed reaches nothing of it, not even its start.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const {fileUrl, writePage, sourceDir, servePage, resultsPageHtml, waitForControls, focusedControlPart,
       tabOrder, recordDialogs} = require('../harness');
const {useCasePrefix, registeredBase, readLog, waitForLog, kNothingHeard, mailbox, openWithAgent, openStarted,
       queryLine, pageNote, linkOf} = require('../real_host');

useCasePrefix();

const samplePage = fileUrl(path.join(sourceDir, 'demo/search.html'));

test('the sample page starts the agent on its base, a typed Cyrillic query reaches it as the plug-in ' +
         'sends it, and the next page comes up with that query in the line',
     async () => {
         const {run, logFile, close} = await openWithAgent('sample');
         try {
             const page = await openStarted(run, samplePage, 1);
             let log = await waitForLog(logFile, (l) => l.commands.length >= 2);
             assert.strictEqual(registeredBase(), 'Handbook');
             assert.strictEqual(log.starts, 1);
             assert.deepStrictEqual(
                 log.commands, [{command: 104, mailbox: mailbox()}, {command: 2002, mailbox: mailbox()}]);
             assert.strictEqual(await focusedControlPart(page), 'query line');
             assert.strictEqual(await queryLine(page), '');

             await page.keyboard.type('поиск');
             await page.keyboard.press('Enter');
             log = await waitForLog(logFile, (l) => l.commands.length >= 3);
             assert.deepStrictEqual(log.commands[2], {command: 102, mailbox: mailbox('ef ee e8 f1 ea')});

             const again = await openStarted(run, samplePage, 1);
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
        const html = resultsPageHtml('Handbook', 'база агент', hits);
        const url = writePage(run.caseDir, 'results.html', html, 'windows-1251');
        const page = await openStarted(run, url, 3);
        await waitForLog(logFile, (l) => l.commands.length >= 2);
        await (await linkOf(page, 0)).click();
        let log = await waitForLog(logFile, (l) => l.commands.length >= 3);
        assert.deepStrictEqual(log.commands[2], {
            command: 2000,
            mailbox: mailbox('27 00 01 00 00 00 02 00 00 00 01 00 00 00 0a 00 e1 e0 e7 e0 20 e0 e3 e5 ed f2')
        });
        await (await linkOf(page, 1)).click();
        log = await waitForLog(logFile, (l) => l.commands.length >= 4);
        assert.deepStrictEqual(log.commands[3], {
            command: 2001,
            mailbox: mailbox('20 00 01 00 00 00 03 00 00 00 07 00 00 00 03 00 61 62 63')
        });
    } finally {
        await close();
    }
});

test('an empty query shows "Empty query string!" and the agent gets no search until a query is typed',
     async () => {
         const {run, logFile, close} = await openWithAgent('empty_query');
         try {
             const page = await openStarted(run, samplePage, 1);
             const dialogs = recordDialogs(page);
             await waitForLog(logFile, (l) => l.commands.length >= 2);
             await page.keyboard.press('Enter');
             await (await page.$('>>> .search')).click();
             assert.deepStrictEqual(dialogs, ['Empty query string!', 'Empty query string!']);
             // The query typed afterwards is the agent's first search.
             await (await page.$('>>> .query')).click();
             await page.keyboard.type('agent');
             await page.keyboard.press('Enter');
             const log = await waitForLog(logFile, (l) => l.commands.some((c) => c.command === 102));
             assert.deepStrictEqual(log.commands,
                                    [{command: 104, mailbox: mailbox()}, {command: 2002, mailbox: mailbox()},
                                     {command: 102, mailbox: mailbox('61 67 65 6e 74')}]);
             assert.deepStrictEqual(dialogs, ['Empty query string!', 'Empty query string!']);
         } finally {
             await close();
         }
     });

test('keyboard only: Tab reaches the query line, the Search button and each link, and Enter on a link ' +
         'sends its request',
     async () => {
         const {run, logFile, close} = await openWithAgent('keyboard');
         try {
             const hits = [
                 {Title: 'Switching bases', Path: 'C:\\b.txt', HSEARCHDOCUMENT: 5, Query: 'agent',
                  SEARCHSET_INDEX: 1, STATE: 0},
                 {Title: 'Empty queries', Path: 'C:\\e.txt', HSEARCHDOCUMENT: 6, Query: 'agent',
                  SEARCHSET_INDEX: 1, STATE: 1},
             ];
             const html = resultsPageHtml('Handbook', 'agent', hits);
             const url = writePage(run.caseDir, 'results.html', html, 'windows-1251');
             const page = await openStarted(run, url, 3);
             await waitForLog(logFile, (l) => l.commands.length >= 2);
             assert.deepStrictEqual(await tabOrder(page, 3), [
                 'query line', 'Search button', 'link Switching bases', 'link Empty queries',
                 'link Switching bases'
             ]);
             await page.keyboard.press('Enter');
             let log = await waitForLog(logFile, (l) => l.commands.length >= 3);
             assert.deepStrictEqual(log.commands[2], {
                 command: 2000,
                 mailbox: mailbox('22 00 01 00 00 00 01 00 00 00 05 00 00 00 05 00 61 67 65 6e 74')
             });
             await page.keyboard.press('Tab');
             await page.keyboard.press('Enter');
             log = await waitForLog(logFile, (l) => l.commands.length >= 4);
             assert.deepStrictEqual(log.commands[3], {
                 command: 2001,
                 mailbox: mailbox('22 00 01 00 00 00 01 00 00 00 06 00 00 00 05 00 61 67 65 6e 74')
             });
         } finally {
             await close();
         }
     });

test('a page from a loopback HTTP server that no administrator listed gets inert embeds under the note, ' +
         'and the agent hears nothing of it while a local page in the same browser reaches it',
     async () => {
         const server = await servePage(resultsPageHtml('Handbook', 'web', [
             {Title: 'Web link', Path: 'C:\\web.txt', HSEARCHDOCUMENT: 1, Query: 'web', SEARCHSET_INDEX: 0,
              STATE: 0},
         ]));
         const {run, logFile, close} = await openWithAgent('not_listed');
         try {
             const page = await run.openPage(server.url);
             const dialogs = recordDialogs(page);
             await waitForControls(page, 'inert', 2);
             const origin = new URL(server.url).origin;
             assert.strictEqual(
                 await pageNote(page),
                 `Search controls are off: pages from ${origin} may not use the Orvanta Search Agent.`);
             const link = await linkOf(page, 0);
             await link.click();
             await link.focus();
             await page.keyboard.press('Enter');
             assert.deepStrictEqual(dialogs, []);
             assert.deepStrictEqual(readLog(logFile), kNothingHeard);
             assert.strictEqual(registeredBase(), 'Archive', 'the page\'s base is not switched to');

             await openStarted(run, samplePage, 1);
             const log = await waitForLog(logFile, (l) => l.commands.length >= 2);
             assert.deepStrictEqual(log, {
                 launches: 1,
                 starts: 1,
                 commands: [{command: 104, mailbox: mailbox()}, {command: 2002, mailbox: mailbox()}]
             });
         } finally {
             await close();
             server.close();
         }
     });
