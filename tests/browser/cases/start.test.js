// The sample page in Chromium: its Search embed becomes the query box, the extension asks the host
// to bring the agent up on the page's base and fills the query line with the agent's answer.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const {openCase, waitForControls, fileUrl, sourceDir} = require('../harness');

test('the sample page asks the host for its base and fills the query line with the current query',
     async () => {
         const run = await openCase(
             'start_fills_line',
             {host: {start: {type: 'started', agent: true, query: 'agent', areas: ['Guides'], area: 0}}});
         try {
             const page = await run.openPage(fileUrl(path.join(sourceDir, 'demo/search.html')));
             await waitForControls(page, 'ready', 1);
             await page.waitForFunction(
                 () => document.querySelector('[data-tressel-control]').dataset.started === 'started');
             const line = await page.evaluate(() => {
                 const root = document.querySelector('[data-tressel-control]').shadowRoot;
                 return {
                     value: root.querySelector('.query').value,
                     focused: root.activeElement === root.querySelector('.query')
                 };
             });
             assert.deepStrictEqual(line, {value: 'agent', focused: true});
             assert.deepStrictEqual(run.hostMessages().map(({id, ...m}) => m),
                                    [{type: 'hello', version: 1},
                                     {type: 'start', base: 'Handbook', origin: 'file://'}]);
         } finally {
             await run.close();
         }
     });
