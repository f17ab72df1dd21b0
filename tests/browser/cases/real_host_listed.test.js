// An origin that an administrator lists, with the real host under a Wine prefix of this file's own:
// a page from a loopback HTTP server whose origin is in the host's "AllowedOrigins" and in the
// extension's managed storage works end to end; listed in the managed storage alone, the host
// refuses it and the agent hears nothing. The managed storage is a policy file that the case's
// browser alone reads where Chromium reads an administrator's; on a machine where no browser can
// have policies of its own, these cases are skipped and ctest reports the file as not run.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {servePage, resultsPageHtml, waitForControls, recordDialogs, managedStorageRefusal} =
    require('../harness');
const {useCasePrefix, registeredBase, readLog, waitUntil, waitForLog, kNothingHeard, mailbox, openWithAgent,
       openStarted, pageNote, linkOf} = require('../real_host');

useCasePrefix();

const kWebPage = resultsPageHtml('Handbook', 'agent', [
    {Title: 'Web link', Path: 'C:\\web.txt', HSEARCHDOCUMENT: 4, Query: 'agent', SEARCHSET_INDEX: 2,
     STATE: 0},
]);

// Where this machine cannot give a browser policies of its own, the case says so in words that the
// ctest of this file takes as not run, and is skipped.
function skippedWithoutManagedStorage(t) {
    const refusal = managedStorageRefusal();
    if (!refusal) return false;
    console.error(`SKIPPED, NOT RUN: ${t.name}: ${refusal}`);
    t.skip(refusal);
    return true;
}

test('a loopback origin that an administrator listed for the host and in the extension\'s managed storage ' +
         'gets working controls: the agent comes up on the page\'s base, the typed query and the link\'s ' +
         'request reach it',
     async (t) => {
         if (skippedWithoutManagedStorage(t)) return;
         const server = await servePage(kWebPage);
         const origin = new URL(server.url).origin;
         const {run, logFile, close} = await openWithAgent('listed', {
             key: {AllowedOrigins: [origin, 'REG_MULTI_SZ']},
             managedStorage: {allowedOrigins: ['https://intranet.example.com', origin]},
         });
         try {
             const page = await openStarted(run, server.url, 2);
             assert.strictEqual(await pageNote(page), null);
             let log = await waitForLog(logFile, (l) => l.commands.length >= 2);
             assert.strictEqual(log.starts, 1);
             assert.strictEqual(registeredBase(), 'Handbook');

             await page.keyboard.type('поиск');
             await page.keyboard.press('Enter');
             log = await waitForLog(logFile, (l) => l.commands.length >= 3);
             assert.deepStrictEqual(log.commands[2], {command: 102, mailbox: mailbox('ef ee e8 f1 ea')});
             await (await linkOf(page, 0)).click();
             log = await waitForLog(logFile, (l) => l.commands.length >= 4);
             assert.deepStrictEqual(log.commands[3], {
                 command: 2000,
                 mailbox: mailbox('22 00 01 00 00 00 02 00 00 00 04 00 00 00 05 00 61 67 65 6e 74')
             });
         } finally {
             await close();
             server.close();
         }
     });

test('a loopback origin listed in the extension\'s managed storage alone is refused by the host: the page ' +
         'shows the host\'s message and the agent hears nothing',
     async (t) => {
         if (skippedWithoutManagedStorage(t)) return;
         const server = await servePage(kWebPage);
         const origin = new URL(server.url).origin;
         const {run, logFile, close} = await openWithAgent('listed_for_extension_only', {
             key: {AllowedOrigins: ['https://intranet.example.com', 'REG_MULTI_SZ']},
             managedStorage: {allowedOrigins: [origin]},
         });
         try {
             const page = await run.openPage(server.url);
             const dialogs = recordDialogs(page);
             await waitForControls(page, 'ready', 2);
             await page.waitForFunction(
                 () => document.querySelector('[data-tressel-control="search"]').dataset.started === 'error');
             const refusal = `Pages from ${origin} may not use the Orvanta Search Agent.`;
             assert.strictEqual(await pageNote(page), refusal);
             await (await page.$('>>> .query')).click();
             await page.keyboard.type('agent');
             await page.keyboard.press('Enter');
             await (await linkOf(page, 0)).click();
             assert.deepStrictEqual(await waitUntil(() => dialogs, (d) => d.length >= 2, 'the message boxes'),
                                    [refusal, refusal]);
             assert.deepStrictEqual(readLog(logFile), kNothingHeard);
             assert.strictEqual(registeredBase(), 'Archive');
         } finally {
             await close();
             server.close();
         }
     });
