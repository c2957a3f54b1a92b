#ifndef WZ_DOCX_MANAGER_H
#define WZ_DOCX_MANAGER_H

// The process-wide layout manager: carries the options of the running
// conversion to page parsing and layout. The converter facade makes it anew
// for every DOCX/TXT conversion and points it at the conversion's options,
// which it must not outlive. Until then (or without a facade) it points at a
// default record of its own: mode 1, resolution 300, no DOCX sub-record, so
// readers of `docxOptions` must accept null. One conversion at a time; the
// manager takes no lock. It stands at the top of layout/, above its rooms
// (page/, sections/, paragraphs/, lines/, scripts/), because all of them
// read it.

#include "WzPDFOptions.h"

class WzArray;
class WzDictionary;

class WzDocxManager {
public:
    // The manager, made on first use.
    static WzDocxManager *SharedInstance();
    // Deletes the manager; nothing when there is none. The options record
    // set by the facade is not touched.
    static void DestoryInstance();

    WzDocxManager(const WzDocxManager &) = delete;
    WzDocxManager &operator=(const WzDocxManager &) = delete;

    // Makes the (empty) font line-height dictionary when there is none.
    void readWordInfoDictionary();
    // Hooks for runs of a ruled box that turned out to hold a text box;
    // nothing is done with them.
    void addRunTextAsTextBox(WzArray *runs);
    void addRunPathAsTextBox(WzArray *runs);

    WzArray *spareArray;               // empty; nothing fills it
    WzDictionary *wordInfoDictionary;  // font line-height factors; empty
    WzPDFOptions *options;             // the default record or the facade's

private:
    WzDocxManager();
    ~WzDocxManager();

    WzPDFOptions defaultOptions_;
    static WzDocxManager *instance_;
};

#endif
