// Reads a registry script into a tree before anything touches the registry, so that a script
// with a syntax error changes nothing.
//
//   HKCR
//   {
//       Name.1 = s 'Description'
//       NoRemove CLSID
//       {
//           ForceRemove {guid} = s 'Description'
//           {
//               InprocServer32 = s '%MODULE%'
//               {
//                   val ThreadingModel = s 'Apartment'
//               }
//               'Programmable'
//           }
//       }
//   }
//
// Names are bare words or 'quoted' ('' stands for a quote); values are s 'text' or d number
// (decimal or 0x hex). %NAME% is replaced inside names and values after the text is split
// into words, so a replacement holding quotes or braces cannot change the script's shape.
#pragma once

#include <windows.h>
#include <string>
#include <utility>
#include <vector>

struct RegScriptValue {
    DWORD type = REG_SZ;  // REG_SZ or REG_DWORD
    std::wstring text;
    DWORD number = 0;
};

struct RegScriptKey {
    std::wstring name;
    bool noRemove = false;
    bool forceRemove = false;
    bool hasDefault = false;
    RegScriptValue defaultValue;
    std::vector<std::pair<std::wstring, RegScriptValue>> values;
    std::vector<RegScriptKey> subkeys;
};

struct RegScriptRoot {
    HKEY hkey = NULL;
    RegScriptKey body;  // no name of its own
};

class RegScriptParser {
public:
    typedef std::vector<std::pair<std::wstring, std::wstring>> Replacements;

    RegScriptParser(const std::wstring& script, const Replacements& replacements);

    // S_OK, or HRESULT_FROM_WIN32(ERROR_INVALID_DATA) for a malformed script.
    HRESULT Parse(std::vector<RegScriptRoot>& roots);

private:
    enum TokenKind { TokEnd, TokWord, TokEquals, TokOpen, TokClose };
    struct Token {
        TokenKind kind = TokEnd;
        std::wstring text;
        bool quoted = false;
    };

    bool Read(Token& tok);
    bool Peek(Token& tok);
    bool ParseBody(RegScriptKey& parent);
    bool ParseValue(RegScriptValue& value);
    bool Expand(std::wstring& text) const;
    static bool IsKeyword(const Token& tok, const wchar_t* word);
    static HKEY RootKey(const std::wstring& name);

    const std::wstring& m_script;
    const Replacements& m_replacements;
    size_t m_pos;
    bool m_hasPeeked;
    Token m_peeked;
};
