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

Plist::dictionary_type& _GetFontBookPlist()
{
    static Plist::dictionary_type _wz_fontBook_;
    return loaded(_wz_fontBook_, WzResourceFontBookPlist, WzResourceFontBookPlistLength);
}

Plist::dictionary_type& _GetFontBookPlist_Replace()
{
    static Plist::dictionary_type _wz_fontBook_Replace_;
    return loaded(_wz_fontBook_Replace_, WzResourceFontBookReplacePlist,
                  WzResourceFontBookReplacePlistLength);
}

Plist::dictionary_type& _GetFontBookPlist_Standard()
{
    static Plist::dictionary_type _wz_fontBook_Standard_;
    return loaded(_wz_fontBook_Standard_, WzResourceFontBookStandardPlist,
                  WzResourceFontBookStandardPlistLength);
}
