// Reads the embed tags that the browser plug-in serves: the plug-in's three MIME types, the Search
// and Hyperlink class ids in their bare form, and the controls' properties from the other
// attributes, converted as the controls convert them (decimal numbers, 0/1 or False/True), with
// the controls' defaults for missing or unconvertible values. The page's DOM has already folded
// attribute names to lower case and kept the first of repeated names.
'use strict';

const kPluginTypes = ['application/olescript', 'application/x-oleobject', 'application/oleobject'];
const kSearchClassId = '2E46102E-386D-11D2-AA32-00409580A05E';
const kHyperlinkClassId = '2E46102A-386D-11D2-AA32-00409580A05E';
const kSearchDefaultBackColor = 0x800000; // the control's navy, 0x00BBGGRR
const kLinkDefaultBackColor = 0xffffff;

function readInt32(embed, name, fallback) {
    const text = embed.getAttribute(name);
    if (text === null) return fallback;
    const trimmed = text.trim();
    if (!/^[+-]?\d+(\.\d+)?$/.test(trimmed)) return fallback;
    const value = Math.round(Number(trimmed));
    return value >= -2147483648 && value <= 2147483647 ? value : fallback;
}

function readBool(embed, name, fallback) {
    const text = embed.getAttribute(name);
    if (text === null) return fallback;
    const trimmed = text.trim().toLowerCase();
    if (trimmed === 'true') return true;
    if (trimmed === 'false') return false;
    const number = readInt32(embed, name, null);
    return number === null ? fallback : number !== 0;
}

function readText(embed, name, fallback) {
    const text = embed.getAttribute(name);
    return text === null ? fallback : text;
}

// OLE_COLOR 0x00BBGGRR as CSS.
function cssColor(oleColor) {
    const value = oleColor >>> 0;
    return `rgb(${value & 0xff}, ${(value >>> 8) & 0xff}, ${(value >>> 16) & 0xff})`;
}

// A size attribute as CSS: plain numbers are pixels, percentages stay as they are.
function cssSize(embed, name, fallbackPx) {
    const text = (embed.getAttribute(name) || '').trim();
    if (/^\d+(\.\d+)?(px)?$/i.test(text)) return `${parseFloat(text)}px`;
    if (/^\d+(\.\d+)?%$/.test(text)) return text;
    return `${fallbackPx}px`;
}

// Which control an embed names: 'search', 'hyperlink', or null for one the extension leaves alone.
function controlKind(embed) {
    const type = (embed.getAttribute('type') || '').trim().toLowerCase();
    if (!kPluginTypes.includes(type)) return null;
    const classId = (embed.getAttribute('classid') || '').toUpperCase();
    if (classId === kSearchClassId) return 'search';
    if (classId === kHyperlinkClassId) return 'hyperlink';
    return null;
}

function searchProperties(embed) {
    return {
        queryString: readText(embed, 'querystring', 'Query Text:'),
        activeBase: readText(embed, 'activebase', 'AntiVirus'),
        backColor: readInt32(embed, 'backcolor', kSearchDefaultBackColor),
        enabled: readBool(embed, 'enabled', true),
    };
}

function hyperlinkProperties(embed) {
    return {
        title: readText(embed, 'title', 'Undefined'),
        path: readText(embed, 'path', 'Undefined'),
        document: readInt32(embed, 'hsearchdocument', -1),
        query: readText(embed, 'query', ''),
        area: readInt32(embed, 'searchset_index', 0),
        state: readBool(embed, 'state', false),
        backColor: readInt32(embed, 'backcolor', kLinkDefaultBackColor),
    };
}
