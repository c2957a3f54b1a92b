// A tab run: a horizontal gap inside a line that page layout bridges with a
// tab stop.  Written as a w:r holding the run properties and a w:tab, or as
// two blanks in plain text.
#ifndef WZ_DOCX_RUN_TAB_H
#define WZ_DOCX_RUN_TAB_H

#include <string>

#include "WzDocxRun.h"

class WzDocxRunTab : public WzDocxRun {
public:
    // Position and gap 0, default run properties.
    WzDocxRunTab();
    ~WzDocxRunTab() override;

    // A new tab run owned by the caller at `position` bridging `gap`
    // (points).
    static WzDocxRunTab* RunTapWithTabPostion(float position, float gap);

    // A new tab run owned by the caller with this run's fields.
    WzDocxRunTab* copy() override;
    WzDocxRunTab* retain() override;
    const char* idClassName() override;
    const char* className() override;

    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    void writeWithTextWriter(WzTextFileWriter* writer, bool flag) override;
    // The tab stop as a left-aligned w:tab at the position in twips.  (The
    // paragraph writer takes its tab stops from the paragraph instead.)
    virtual void writeTabPropertyWithXMLWriter(WzXMLFileWriter* writer);

    float tabPosition;  // points, like the page's x coordinates
    float tabGap;       // points: the width of the gap the tab replaces
    // A leader tab stands for a row of leader characters (dots before a page
    // number): its stop is right-aligned, so the text after it ends where it
    // ends on the page, and Word draws the row as the stop's leader.
    // `leader` names it ("dot", "middleDot", "underscore", "hyphen"; "none"
    // for a plain tab); `leaderText` is what the text output writes for it.
    char leader[16];
    std::string leaderText;
    bool isLeaderTab() const { return leader[0] != '\0' && std::string(leader) != "none"; }
};

#endif
