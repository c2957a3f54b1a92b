// WzCharacterSet: a small set of characters kept as a zero-terminated list of
// bytes.  Membership tests of the set itself work byte by byte; the string
// search (WzString::rangeOfCharacterFromSet) reads the list as UTF-8
// characters, so a set made from multi-byte text finds those characters.
//
// Ownership: the constructors, copy(), invertedSet(), the two "WithCharacters"
// factories and URLPasswordAllowedCharacterSet() give the caller a reference;
// the other predefined sets are autoreleased.
#ifndef WZ_CHARACTER_SET_H
#define WZ_CHARACTER_SET_H

#include "WzObject.h"
#include "WzRange.h"

class WzString;

class WzCharacterSet : public WzObject {
public:
    // Most bytes the list holds; one more byte keeps it zero-terminated.
    static constexpr int kCapacity = 2048;

    WzCharacterSet();
    explicit WzCharacterSet(const WzCharacterSet* other);
    ~WzCharacterSet() override;

    WzCharacterSet* copy() override;
    WzCharacterSet* retain() override;
    const char* idClassName() override;
    const char* className() override;
    const char* descriptionN(int level) override;

    // Owned by the caller.
    static WzCharacterSet* characterSetWithCharactersInChars(const char* text);
    static WzCharacterSet* characterSetWithCharactersInString(const WzString* text);
    WzCharacterSet* invertedSet();

    // Predefined sets: autoreleased, except URLPasswordAllowedCharacterSet.
    static WzCharacterSet* whitespaceAndNewlineCharacterSet();
    static WzCharacterSet* whitespaceCharacterSet();
    static WzCharacterSet* newlineCharacterSet();
    static WzCharacterSet* symbolCharacterSet();
    static WzCharacterSet* decimalDigitCharacterSet();
    static WzCharacterSet* letterCharacterSet();
    static WzCharacterSet* lowercaseLetterCharacterSet();
    static WzCharacterSet* uppercaseLetterCharacterSet();
    static WzCharacterSet* nonBaseCharacterSet();
    static WzCharacterSet* alphanumericCharacterSet();
    static WzCharacterSet* controlCharacterSet();
    static WzCharacterSet* decomposableCharacterSet();
    static WzCharacterSet* illegalCharacterSet();
    static WzCharacterSet* punctuationCharacterSet();
    static WzCharacterSet* capitalizedLetterCharacterSet();
    static WzCharacterSet* URLFragmentAllowedCharacterSet();
    static WzCharacterSet* URLQueryAllowedCharacterSet();
    static WzCharacterSet* URLHostAllowedCharacterSet();
    static WzCharacterSet* URLPasswordAllowedCharacterSet();
    static WzCharacterSet* URLPathAllowedCharacterSet();
    static WzCharacterSet* URLUserAllowedCharacterSet();

    // Byte operations on the list; the inverted flag plays no part.
    bool isExistSeparatorChar(char byte) const;
    // Appends even when present; the new length (the old one when full).
    int appendSeparatorChar(char byte);
    void removeSeparatorChar(char byte);
    void trimDuplecates();
    void addCharactersInChars(const char* text);
    void addCharactersInString(const WzString* text);
    void removeCharactersInChars(const char* text);
    void removeCharactersInString(const WzString* text);
    // Bytes from range.location up to (not including) range.length.
    void addCharactersInRange(_WzRange range);
    void removeCharactersInRange(_WzRange range);
    void formUnionWithCharacterSet(const WzCharacterSet* other);
    // Resets the list to a line feed, then keeps the other set's bytes that
    // are found in it.
    void formIntersectionWithCharacterSet(const WzCharacterSet* other);
    void invert();

    bool isInverted() const { return _inverted; }
    // The zero-terminated list.
    const char* characters() const { return _characters; }
    int count() const;

private:
    static WzCharacterSet* autoreleased(WzCharacterSet* set);
    static WzCharacterSet* withList(const char* list);
    void removeBytes(const unsigned char* remove);

    bool _inverted;
    char _characters[kCapacity + 1];
};

#endif
