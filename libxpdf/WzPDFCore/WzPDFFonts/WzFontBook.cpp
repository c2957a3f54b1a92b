#include "WzFontBook.h"

namespace {

void loadInto(Plist::dictionary_type& map, const char* text, size_t length)
{
    Plist::Object root;
    try {
        Plist::PlistReader::readPlist(text, static_cast<long>(length), root);
    } catch (const Plist::Error&) {
        return;
    }
    if (Plist::dictionary_type* dict = Plist::obj_cast<Plist::dictionary_type>(&root))
        map = std::move(*dict);
}

// The map, filled from the text whenever it is empty.
Plist::dictionary_type& loaded(Plist::dictionary_type& map, const char* text, size_t length)
{
    if (map.empty())
        loadInto(map, text, length);
    return map;
}

}  // namespace

// The tables live until the process ends: taking the catalogue's tens of
// thousands of entries apart at exit cost more than a small document's
// conversion spends on most of its steps.
Plist::dictionary_type& _GetFontBookPlist()
{
    static Plist::dictionary_type* _wz_fontBook_ = new Plist::dictionary_type();
    return loaded(*_wz_fontBook_, WzResourceFontBookPlist, WzResourceFontBookPlistLength);
}

Plist::dictionary_type& _GetFontBookPlist_Replace()
{
    static Plist::dictionary_type* _wz_fontBook_Replace_ = new Plist::dictionary_type();
    return loaded(*_wz_fontBook_Replace_, WzResourceFontBookReplacePlist,
                  WzResourceFontBookReplacePlistLength);
}

Plist::dictionary_type& _GetFontBookPlist_Standard()
{
    static Plist::dictionary_type* _wz_fontBook_Standard_ = new Plist::dictionary_type();
    return loaded(*_wz_fontBook_Standard_, WzResourceFontBookStandardPlist,
                  WzResourceFontBookStandardPlistLength);
}
