// For tests: while alive, answers every AfxMessageBox of every module in the process with
// a set answer and records what was asked. Restores the previous hook when destroyed.
#pragma once

#include "AfxMessageBox.h"
#include "CString.h"
#include <vector>

class AfxMessageBoxRecorder {
public:
    struct Box {
        CString text;
        CString caption;
        UINT type;
    };

    explicit AfxMessageBoxRecorder(int answer = IDOK) : m_answer(answer)
    {
        AfxSetMessageBoxHook(&Answer, this, &m_prevHook, &m_prevContext);
    }
    ~AfxMessageBoxRecorder() { AfxSetMessageBoxHook(m_prevHook, m_prevContext); }

    const std::vector<Box>& Boxes() const { return m_boxes; }
    void SetAnswer(int answer) { m_answer = answer; }

private:
    AfxMessageBoxRecorder(const AfxMessageBoxRecorder&) = delete;
    AfxMessageBoxRecorder& operator=(const AfxMessageBoxRecorder&) = delete;

    static int Answer(void* context, LPCSTR text, LPCSTR caption, UINT type)
    {
        AfxMessageBoxRecorder* self = static_cast<AfxMessageBoxRecorder*>(context);
        self->m_boxes.push_back(Box{text, caption, type});
        return self->m_answer;
    }

    int m_answer;
    std::vector<Box> m_boxes;
    AFX_MESSAGEBOX_HOOK m_prevHook = nullptr;
    void* m_prevContext = nullptr;
};
