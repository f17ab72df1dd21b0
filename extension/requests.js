// The requests the extension hands the native host, built and checked against the limits the
// controls keep: a query of at most 2,047 characters (the Search control cuts longer ones), a
// document request of at most 1,024 bytes (1,008 characters of query), a base of at most 259
// characters. Characters stand for the ANSI code page's single bytes; the host checks the bytes.
'use strict';

const kMaxQueryChars = 2047;
const kMaxDocumentQueryChars = 1008;
const kMaxBaseChars = 259;
const kIncompatibleMessage =
    'Incompatible version of "TRESSEL.OCX" used.\nRestart Orvanta Search Agent and try again';

function charCount(text) { return Array.from(text).length; }

function isInt32(value) { return Number.isInteger(value) && value >= -2147483648 && value <= 2147483647; }

// Either { request } ready for the host, or { refusal } with the text the page shows.
function buildRequest(message) {
    switch (message && message.type) {
    case 'start':
        if (typeof message.base !== 'string') break;
        if (charCount(message.base) > kMaxBaseChars)
            return {refusal: 'The page\'s ActiveBase is longer than 259 characters.'};
        return {request: {type: 'start', base: message.base}};
    case 'search':
        if (typeof message.query !== 'string' || message.query.length === 0) break;
        return {
            request: {type: 'search', query: Array.from(message.query).slice(0, kMaxQueryChars).join('')}
        };
    case 'document':
        if (!isInt32(message.document) || !isInt32(message.area) || typeof message.query !== 'string' ||
            typeof message.state !== 'boolean')
            break;
        if (charCount(message.query) > kMaxDocumentQueryChars) return {refusal: kIncompatibleMessage};
        return {
            request: {
                type: 'document',
                document: message.document,
                area: message.area,
                query: message.query,
                state: message.state
            },
        };
    }
    return {refusal: 'The search controls sent a request the agent does not know.'};
}
