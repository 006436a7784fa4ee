// The icons the receipt screen's keys change between during a sale (the Cancel key's two
// faces, the check keys' checked and unchecked marks), loaded from the resources once per
// screen; a key is given copies. Under Wine, an icon loaded from a module and destroyed leaves
// the module's name behind in the process (about 100 bytes a load): a key that loaded its
// face anew at every receipt made the till grow with every sale.
#pragma once

#include <windows.h>

#include <map>

class CFlatButton;

class KeyFaces {
public:
    KeyFaces() = default;
    ~KeyFaces();
    KeyFaces(const KeyFaces&) = delete;
    KeyFaces& operator=(const KeyFaces&) = delete;

    // What CFlatButton::LoadIcons(id, secondId) shows: icon `id` while the key is hot, `secondId`
    // at rest (0: `id` in every state). A key that shows that face from here already keeps it.
    int Show(CFlatButton& key, int id, int secondId = 0);

private:
    struct Given {
        int id, secondId;
        HICON icon;   // the copy the key was given; another one there means the key changed since
    };
    // Loaded on first use; null when the resources hold no such icon.
    HICON Loaded(int id);

    std::map<int, HICON> m_loaded;
    std::map<const CFlatButton*, Given> m_given;
};
