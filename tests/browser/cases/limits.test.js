// The controls' limits hold in the browser too: a base over 259 characters is not sent (the page
// says why), a link whose query does not fit the 1,024-byte document request shows the controls'
// version message and sends nothing, while one at the limit goes through.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {openCase, waitForControls, writePage, searchEmbed, linkEmbed, recordDialogs, requests} =
    require('../harness');

test('a base over 259 characters and a link query over 1,008 are refused; the limits themselves pass',
     async () => {
         const run = await openCase('limits_refused');
         try {
             const link = (query, document) => linkEmbed(`width=320 height=22 Title="t${
                 document}" Path="p" HSEARCHDOCUMENT=${document} Query="${query}" STATE=0`);
             const html = `<html><head><meta charset="utf-8"></head><body>
      <p>${searchEmbed(`width=800 height=66 ActiveBase="${'б'.repeat(260)}"`)}</p>
      <p>${searchEmbed(`width=800 height=66 ActiveBase="${'б'.repeat(259)}"`)}</p>
      <p>${link('я'.repeat(1009), 1)}</p><p>${link('я'.repeat(1008), 2)}</p></body></html>`;
             const page = await run.openPage(writePage(run.caseDir, 'page.html', html));
             const dialogs = recordDialogs(page);
             await waitForControls(page, 'ready', 4);
             await page.waitForFunction(
                 () => [...document.querySelectorAll('[data-tressel-control="search"]')].every(
                     (h) => h.dataset.started));
             const note =
                 await page.evaluate(() => document.querySelector('[data-tressel-note]').textContent);
             assert.strictEqual(note, 'The page\'s ActiveBase is longer than 259 characters.');
             const linkHandle = (i) =>
                 page.evaluateHandle((n) => document.querySelectorAll('[data-tressel-control="hyperlink"]')[n]
                                                .shadowRoot.querySelector('.link'),
                                     i);
             await (await linkHandle(0)).click();
             await (await linkHandle(1)).click();
             const messages = await run.waitForHostMessage((m) => m.type === 'document');
             assert.deepStrictEqual(requests(messages, 'start'), [{base: 'б'.repeat(259)}]);
             assert.deepStrictEqual(requests(messages, 'document'),
                                    [{document: 2, area: 0, query: 'я'.repeat(1008), state: false}]);
             assert.deepStrictEqual(
                 dialogs,
                 ['Incompatible version of "TRESSEL.OCX" used.\nRestart Orvanta Search Agent and try again']);
         } finally {
             await run.close();
         }
     });
