#ifndef WZ_DOCX_MANAGER_H
#define WZ_DOCX_MANAGER_H

// The process-wide layout manager: carries the options of the running
// conversion to page parsing and layout. The converter facade makes it anew
// for every DOCX/TXT conversion and points it at the conversion's options,
// which it must not outlive.

struct WzPDFOptions;

class WzDocxManager {
public:
    // The manager, made on first use.
    static WzDocxManager *SharedInstance();
    // Deletes the manager; nothing when there is none.
    static void DestoryInstance();

    WzDocxManager(const WzDocxManager &) = delete;
    WzDocxManager &operator=(const WzDocxManager &) = delete;

    WzPDFOptions *options = nullptr; // borrowed from the facade

private:
    WzDocxManager() = default;
    ~WzDocxManager() = default;

    static WzDocxManager *instance_;
};

#endif
