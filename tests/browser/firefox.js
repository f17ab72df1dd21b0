// Debian's Firefox ESR for the browser cases: headless, driven by puppeteer-core over WebDriver
// BiDi, with the built extension installed as a temporary add-on into the case's own profile.
// Firefox on Linux looks for host manifests in $HOME/.mozilla/native-messaging-hosts, so the case
// gives the browser a HOME of its own; there Firefox also finds the extension's managed storage,
// which an administrator would set. Since Firefox 153 an extension's content scripts run on file:
// pages only after its user has switched on "Access local files on your computer" for it; the case
// grants that permission in the profile, as the switch does, unless it asks for a profile without it.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const kExecutable = '/usr/bin/firefox-esr';
// What the switch grants: an internal permission that no manifest can ask for.
const kFileAccessPermission = 'internal:fileSchemeAllowed';

function geckoId(extension) {
    const manifest = JSON.parse(fs.readFileSync(path.join(extension, 'manifest.json'), 'utf8'));
    return manifest.browser_specific_settings.gecko.id;
}

const homeDir = (caseDir) => path.join(caseDir, 'home');

// host: the manifest's members that every browser reads; Firefox lists the extensions by id.
function registerHost(caseDir, host, extension) {
    const hosts = path.join(homeDir(caseDir), '.mozilla', 'native-messaging-hosts');
    fs.mkdirSync(hosts, {recursive: true});
    fs.writeFileSync(path.join(hosts, `${host.name}.json`),
                     JSON.stringify({...host, allowed_extensions: [geckoId(extension)]}));
}

// What an administrator lists for the extension, where Firefox on Linux reads it for one user.
function writeManagedStorage(caseDir, id, data) {
    const storage = path.join(homeDir(caseDir), '.mozilla', 'managed-storage');
    fs.mkdirSync(storage, {recursive: true});
    const manifest = {name: id, description: 'Policy of the browser tests', type: 'storage', data};
    fs.writeFileSync(path.join(storage, `${id}.json`), JSON.stringify(manifest));
}

// The profile's store of what its user granted to add-ons, holding the switch's permission.
function grantFileAccess(profile, id) {
    const granted = {permissions: [kFileAccessPermission], origins: [], data_collection: []};
    fs.writeFileSync(path.join(profile, 'extension-preferences.json'), JSON.stringify({[id]: granted}));
}

async function launch({caseDir, extension, env, fileAccess, managedStorage}) {
    const profile = path.join(caseDir, 'profile');
    fs.mkdirSync(homeDir(caseDir), {recursive: true});
    if (fileAccess) grantFileAccess(profile, geckoId(extension));
    if (managedStorage) writeManagedStorage(caseDir, geckoId(extension), managedStorage);
    const browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: kExecutable,
        headless: true,
        userDataDir: profile,
        defaultViewport: {width: 1440, height: 900},
        protocolTimeout: 60000,
        env: {...process.env, HOME: homeDir(caseDir), ...env},
    });
    try {
        await browser.installExtension(extension);
    } catch (error) {
        await browser.close();
        throw error;
    }
    return browser;
}

// puppeteer's BiDi keyboard knows the space bar only by its character, its CDP keyboard (which the
// cases were written for) also as "Space".
function preparePage(page) {
    for (const method of ['press', 'down', 'up']) {
        const press = page.keyboard[method].bind(page.keyboard);
        page.keyboard[method] = (key, ...options) => press(key === 'Space' ? ' ' : key, ...options);
    }
}

module.exports = {registerHost, launch, preparePage};
