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

}  // namespace

Plist::dictionary_type& _GetFontBookPlist()
{
    static Plist::dictionary_type _wz_fontBook_;
    if (_wz_fontBook_.empty())
        loadInto(_wz_fontBook_, WzResourceFontBookPlist, WzResourceFontBookPlistLength);
    return _wz_fontBook_;
}

Plist::dictionary_type& _GetFontBookPlist_Replace()
{
    static Plist::dictionary_type _wz_fontBook_Replace_;
    if (_wz_fontBook_Replace_.empty())
        loadInto(_wz_fontBook_Replace_, WzResourceFontBookReplacePlist,
                 WzResourceFontBookReplacePlistLength);
    return _wz_fontBook_Replace_;
}
