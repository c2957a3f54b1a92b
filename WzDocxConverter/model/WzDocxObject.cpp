/*
 * Base document object: copy returns a new empty object, retain counts a reference and returns
 * this so calls chain, and both writers do nothing, so a subclass overrides only the formats it
 * produces.
 */
#include "WzDocxObject.h"

#include <typeinfo>

WzDocxObject::WzDocxObject() = default;

WzDocxObject::~WzDocxObject() = default;

WzDocxObject* WzDocxObject::copy() { return new WzDocxObject(); }

WzDocxObject* WzDocxObject::retain() {
    WzObject::retain();
    return this;
}

const char* WzDocxObject::idClassName() { return typeid(WzDocxObject*).name(); }

const char* WzDocxObject::className() { return "WzDocxObject"; }

void WzDocxObject::writeWithXMLWriter(WzXMLFileWriter*) {}

void WzDocxObject::writeWithTextWriter(WzTextFileWriter*, bool) {}
