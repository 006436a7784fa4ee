// Text the shop's devices and reports write: UTF-8 files in a folder of the shop (by default
// the folder of its main database), each new file numbered after those already there, so a
// printed document is never overwritten. Every file written is noted in the host's journal.
#pragma once
#include <string>

namespace shop {

// The folder of the shop's main database ("Quelbrook").
std::wstring ShopFolder();
// Writes `text` to "<folder>\<sub>\<stem> <n>.txt" (folders made as needed); returns the path.
std::wstring WriteNumberedText(const std::wstring& folder, const std::wstring& sub, const std::wstring& stem,
                               const std::wstring& text);
// A file name part made safe: characters a file name cannot hold become "_".
std::wstring SafeFileName(const std::wstring& text);

} // namespace shop
