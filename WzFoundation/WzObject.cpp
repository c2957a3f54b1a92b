/*
 * Implements the reference-counted root object. Objects start at count 1; retain and release move
 * the count, and release destroys the object at zero. autorelease hands the object to the shared
 * WzGarbager pool. The description helpers build malloc'ed text that stays in _description until
 * the next description or the destructor frees it.
 */
#include "WzObject.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "WzGarbager.h"

WzObject::WzObject()
    : _classNameBuffer(nullptr), _description(nullptr), _retainCount(1), _autoreleased(false) {}

// Both copy forms delegate to the default constructor, so a copy starts at count 1 with no buffers
// of its own; assignment likewise leaves this object's count and buffers alone.
WzObject::WzObject(WzObject*) : WzObject() {}

WzObject::WzObject(const WzObject&) : WzObject() {}

WzObject& WzObject::operator=(const WzObject&) { return *this; }

WzObject::~WzObject() {
    free(_description);
    _description = nullptr;
    free(_classNameBuffer);
    _classNameBuffer = nullptr;
    _retainCount = 0;
    _autoreleased = false;
}

void* WzObject::operator new(size_t size) {
    // wzmalloc stops the process when memory runs out, so this never gives null.
    return wzmalloc((int64_t)(size ? size : 1));
}

void WzObject::operator delete(void* block) { wzfree(block); }

WzObject* WzObject::copy() { return new WzObject(); }

WzObject* WzObject::retain() {
    ++_retainCount;
    return this;
}

void WzObject::unretain() { --_retainCount; }

bool WzObject::autorelease() {
    WzGarbager* pool = WzGarbager::SharedGarbager();
    if (_retainCount < 1)
        return false;
    pool->addObject(this);
    _autoreleased = true;
    return true;
}

bool WzObject::endAutorelease() {
    WzGarbager* pool = WzGarbager::SharedGarbager();
    if (_retainCount < 1)
        return false;
    // Cleared first: the removal below may destroy this object.
    _autoreleased = false;
    pool->removeObject(this, true);
    return true;
}

void WzObject::release() {
    // Deletion goes through the virtual destructor and this class's operator delete, so a
    // subclass's members are destroyed along with the block.
    if (--_retainCount <= 0)
        delete this;
}

int WzObject::retainCount() { return _retainCount; }

namespace {

const char* withoutStar(const char* name) { return name[0] == '*' ? name + 1 : name; }

} // namespace

const char* WzObject::idClassName() { return withoutStar(typeid(*this).name()); }

const std::type_info& WzObject::classInfo() { return typeid(*this); }

const char* WzObject::className() { return "WzObject"; }

bool WzObject::isKindOfClass(const std::type_info& type) { return typeid(*this) == type; }

const char* WzObject::description() { return descriptionN(0); }

const char* WzObject::descriptionN(int) { return idClassName(); }

bool WzObject::isEqual(WzObject* other) { return other == this; }

WzObject* WzObject::self() { return this; }

WzObject* WzObject::Init() { return new WzObject(); }

bool WzObject::IsDestroy(WzObject* object) { return object == nullptr; }

const char* WzObject::_className() {
    if (!_classNameBuffer)
        _classNameBuffer = (char*)wzmalloc(256);
    const char* name = withoutStar(typeid(*this).name());
    // Some run-time type names carry a prefix ending in a space; the name after the last colon, or
    // else after the first space, is kept.
    if (strchr(name, ' ')) {
        const char* colon = strrchr(name, ':');
        name = colon ? colon + 1 : strchr(name, ' ') + 1;
    }
    snprintf(_classNameBuffer, 256, "%s", name);
    return _classNameBuffer;
}

const char* WzObject::_descriptionN(int level) { return descriptionN(level); }

const char* WzObject::describeWithValues(int level, const char* values) {
    char* indent = _newTabSpace(level);
    const char* format = "%s<%s 0x%p>%s";
    const char* name = idClassName();
    const void* object = this;
    // A first snprintf with no buffer measures the text, so the allocation is exact; when malloc
    // fails the description becomes null and "" is returned.
    int length = snprintf(nullptr, 0, format, indent ? indent : "", name, object, values);
    char* text = length >= 0 ? (char*)malloc((size_t)length + 1) : nullptr;
    if (text != nullptr)
        snprintf(text, (size_t)length + 1, format, indent ? indent : "", name, object, values);
    free(indent);
    free(_description);
    _description = text;
    return _description ? _description : "";
}

char* WzObject::_newTabSpace(int level) {
    // A level of 0 or less gives an empty text; level 2 gives 8 blanks.
    size_t count = level > 0 ? (size_t)level * 4 : 0;
    char* text = (char*)malloc(count + 1);
    if (!text)
        return nullptr;
    memset(text, ' ', count);
    text[count] = '\0';
    return text;
}
