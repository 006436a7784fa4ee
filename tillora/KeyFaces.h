// The icons the receipt screen's keys change between during a sale (the Cancel key's two
// faces, the check keys' checked and unchecked marks), loaded from the resources once per
// screen and shown by the keys without being theirs: a face change copies no icon (under Wine
// each copy and each reading of an icon makes bitmaps, some 70 calls to its server for a key's
// two icons). Under Wine, an icon loaded from a module and destroyed also leaves the module's
// name behind in the process (about 100 bytes a load): a key that loaded its face anew at
// every receipt made the till grow with every sale.
#pragma once

#include <CFlatButton.h>

#include <map>

class KeyFaces {
public:
    KeyFaces() = default;
    ~KeyFaces();
    KeyFaces(const KeyFaces&) = delete;
    KeyFaces& operator=(const KeyFaces&) = delete;

    // What CFlatButton::LoadIcons(id, secondId) shows: icon `id` while the key is hot, `secondId`
    // at rest (0: `id` in every state). A key keeps showing a face while this lives: keys are
    // declared after it, so that they go first.
    int Show(CFlatButton& key, int id, int secondId = 0);

private:
    // Loaded on first use; no icon when the resources hold no such icon.
    const CFlatButton::IconImage& Face(int id);

    std::map<int, CFlatButton::IconImage> m_loaded;
};
