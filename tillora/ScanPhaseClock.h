// Timing points of a scanned sale, for the scan benchmark: the screen marks the end of each
// phase, and a mark does nothing unless a listener was set. Module code never sets one.
#pragma once

class ScanPhaseClock {
public:
    enum Phase { Decode, Lookup, LineCreation, ReceiptSave, AddLine, RowFill, Total, PoleDisplay, PhaseCount };
    typedef void (*Listener)(Phase finished);

    static void SetListener(Listener listener) { s_listener = listener; }
    static void Mark(Phase finished)
    {
        if (s_listener)
            s_listener(finished);
    }

private:
    static inline Listener s_listener = nullptr;
};
