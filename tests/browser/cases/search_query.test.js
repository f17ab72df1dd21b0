// Enter in the query line, the Search button and Space on the focused button hand the query to the
// host as the exact Unicode text typed, Cyrillic included; an empty query shows the control's
// message and sends nothing; a query longer than the control's 2,047 characters is cut to them.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const {openCase, waitForControls, fileUrl, sourceDir, recordDialogs, requests} = require('../harness');

async function openSamplePage(name) {
    const run = await openCase(name);
    const page = await run.openPage(fileUrl(path.join(sourceDir, 'demo/search.html')));
    await waitForControls(page, 'ready', 1);
    await page.waitForFunction(() => document.querySelector('[data-tressel-control]').dataset.started ===
                                     'started');
    return {run, page};
}

const ways = [
    {name: 'enter_in_line', query: 'agent', hand: (page) => page.keyboard.press('Enter')},
    {
        name: 'button_click',
        query: 'поиск документов',
        hand: async (page) => (await page.$('>>> .search')).click()
    },
    {
        name: 'space_on_button',
        query: 'Ёлка and ёж',
        hand: async (page) => {
            await page.keyboard.press('Tab');
            await page.keyboard.press('Space');
        }
    },
    {name: 'blanks', query: '   ', hand: (page) => page.keyboard.press('Enter')},
];

for (const way of ways) {
    test(`a typed query reaches the host: ${way.name}`, async () => {
        const {run, page} = await openSamplePage(`search_query_${way.name}`);
        try {
            const dialogs = recordDialogs(page);
            await page.keyboard.type(way.query);
            await way.hand(page);
            const messages = await run.waitForHostMessage((m) => m.type === 'search');
            assert.deepStrictEqual(requests(messages, 'search'), [{query: way.query}]);
            assert.deepStrictEqual(dialogs, []);
        } finally {
            await run.close();
        }
    });
}

test('an empty query shows "Empty query string!" and sends nothing', async () => {
    const {run, page} = await openSamplePage('search_query_empty');
    try {
        const dialogs = recordDialogs(page);
        await page.keyboard.press('Enter');
        await (await page.$('>>> .search')).click();
        // A query typed afterwards is the first the host gets.
        await (await page.$('>>> .query')).click();
        await page.keyboard.type('after');
        await page.keyboard.press('Enter');
        const messages = await run.waitForHostMessage((m) => m.type === 'search');
        assert.deepStrictEqual(requests(messages, 'search'), [{query: 'after'}]);
        assert.deepStrictEqual(dialogs, ['Empty query string!', 'Empty query string!']);
    } finally {
        await run.close();
    }
});

test('a query longer than 2,047 characters reaches the host cut to its first 2,047', async () => {
    const {run, page} = await openSamplePage('search_query_long');
    try {
        const long = 'я'.repeat(2040) + 'abcdefghij';
        await page.evaluate((text) => {
            document.querySelector('[data-tressel-control]').shadowRoot.querySelector('.query').value = text;
        }, long);
        await page.keyboard.press('Enter');
        const messages = await run.waitForHostMessage((m) => m.type === 'search');
        assert.deepStrictEqual(requests(messages, 'search'), [{query: long.slice(0, 2047)}]);
    } finally {
        await run.close();
    }
});
