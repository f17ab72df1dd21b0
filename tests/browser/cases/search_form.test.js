// A Search embed becomes a query box of the embed's size: the caption, the query line and the
// Search button, laid out from the embed's edges as the control lays out its form, with the
// page's QueryString as caption, its BackColor as background and Enabled applied.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {openCase, waitForControls, writePage, searchEmbed} = require('../harness');

const cases = [
    {
        name: 'sample_defaults',
        attributes: 'width=1380 height=66 ActiveBase="Handbook"',
        size: [1380, 66],
        caption: 'Query Text:',
        background: [0, 0, 128],
        enabled: true
    },
    {
        name: 'cyrillic_caption_red',
        attributes: 'width=700 height=70 QueryString="Поиск в справочнике:" BackColor=255',
        size: [700, 70],
        caption: 'Поиск в справочнике:',
        background: [255, 0, 0],
        enabled: true
    },
    {
        name: 'green_disabled',
        attributes: 'width=640 height=62 BackColor=32768 Enabled=0',
        size: [640, 62],
        caption: 'Query Text:',
        background: [0, 128, 0],
        enabled: false
    },
    {
        name: 'unconvertible_values_keep_defaults',
        attributes: 'width=500 height=66 BackColor="blue" Enabled="maybe"',
        size: [500, 66],
        caption: 'Query Text:',
        background: [0, 0, 128],
        enabled: true
    },
];

for (const c of cases) {
    test(`a Search embed becomes the query box: ${c.name}`, async () => {
        const run = await openCase(`search_form_${c.name}`);
        try {
            const url = writePage(run.caseDir, 'page.html',
                                  `<html><head><meta charset="utf-8"></head><body style="margin:0">${
                                      searchEmbed(c.attributes)}</body></html>`);
            const page = await run.openPage(url);
            await waitForControls(page, 'ready', 1);
            const seen = await page.evaluate(() => {
                const host = document.querySelector('[data-tressel-control="search"]');
                const root = host.shadowRoot;
                const box = (e) => {
                    const r = e.getBoundingClientRect();
                    return [r.left, r.top, r.width, r.height].map(Math.round);
                };
                const caption = root.querySelector('.caption');
                const line = root.querySelector('.query');
                const button = root.querySelector('.search');
                return {
                    embeds: document.querySelectorAll('embed').length,
                    host: box(host),
                    caption: caption.textContent,
                    captionColor: getComputedStyle(caption).color,
                    captionAt: box(caption).slice(0, 2),
                    line: box(line),
                    button: box(button).slice(0, 2),
                    buttonText: button.textContent,
                    disabled: [line.disabled, button.disabled],
                };
            });
            const [width, height] = c.size;
            assert.deepStrictEqual(seen, {
                embeds: 0,
                host: [0, 0, width, height],
                caption: c.caption,
                captionColor: 'rgb(255, 255, 255)',
                captionAt: [9, 4],
                line: [10, 25, width - 110, 24],
                button: [width - 90, 25],
                buttonText: 'Search',
                disabled: [!c.enabled, !c.enabled],
            });
            // The background is the page's colour, and the caption is drawn in white on it.
            const shot = await page.screenshot({clip: {x: 0, y: 0, width, height}, encoding: 'binary'});
            const pixels = await page.evaluate(async (png, width, height) => {
                const image = await createImageBitmap(new Blob([new Uint8Array(png)], {type: 'image/png'}));
                const canvas = new OffscreenCanvas(image.width, image.height);
                const context = canvas.getContext('2d');
                context.drawImage(image, 0, 0);
                const at = (x, y) => [...context.getImageData(x, y, 1, 1).data.slice(0, 3)];
                let whiteInCaption = 0;
                const strip = context.getImageData(9, 4, 120, 12).data;
                for (let i = 0; i < strip.length; i += 4)
                    if (strip[i] > 200 && strip[i + 1] > 200 && strip[i + 2] > 200) whiteInCaption++;
                return {corner: at(2, 2), belowLine: at(width / 2, height - 3), whiteInCaption};
            }, [...shot], width, height);
            assert.deepStrictEqual(pixels.corner, c.background);
            assert.deepStrictEqual(pixels.belowLine, c.background);
            assert.ok(pixels.whiteInCaption > 20,
                      `the caption shows white pixels (${pixels.whiteInCaption})`);
        } finally {
            await run.close();
        }
    });
}
