// An origin that an administrator lists in the extension's managed storage ("allowedOrigins") gets
// working controls: a loopback page of that origin brings the agent up on its base and hands a
// typed query to the host, each request carrying the page's origin, while a loopback page of
// another port in the same browser stays inert and sends nothing. Firefox reads managed storage
// for one user from a file in HOME, so the case can set it without touching the machine.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {openCase, waitForControls, servePage, searchEmbed} = require('../harness');

test('a loopback origin listed in managed storage gets working controls, another one stays inert',
     async () => {
         const page = searchEmbed('width="600" height="62" ActiveBase="Intranet"');
         const listed = await servePage(page);
         const unlisted = await servePage(page);
         const listedOrigin = new URL(listed.url).origin;
         const run = await openCase('listed_origin',
                                    {browser: 'firefox', managedStorage: {allowedOrigins: [listedOrigin]}});
         try {
             const working = await run.openPage(listed.url);
             await waitForControls(working, 'ready', 1);
             await working.waitForFunction(
                 () => document.querySelector('[data-tressel-control]').dataset.started === 'started');
             await working.keyboard.type('intranet');
             await working.keyboard.press('Enter');
             await run.waitForHostMessage((m) => m.type === 'search');
             const inert = await run.openPage(unlisted.url);
             await waitForControls(inert, 'inert', 1);
             const unlistedOrigin = new URL(unlisted.url).origin;
             assert.strictEqual(
                 await inert.evaluate(() => document.querySelector('[data-tressel-note]').textContent),
                 `Search controls are off: pages from ${unlistedOrigin} may not use the Orvanta Search Agent.`);
             assert.deepStrictEqual(run.hostMessages().map(({id, ...m}) => m), [
                 {type: 'hello', version: 1},
                 {type: 'start', base: 'Intranet', origin: listedOrigin},
                 {type: 'search', query: 'intranet', origin: listedOrigin},
             ]);
         } finally {
             await run.close();
             listed.close();
             unlisted.close();
         }
     });
