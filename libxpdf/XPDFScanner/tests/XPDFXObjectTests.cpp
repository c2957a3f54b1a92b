/*
 * Tests the lifetime and field rules of XPDFXObjectImage and XPDFXObject. A new image has retain
 * count 1, an empty name key, an identity transform, zero size and no path. setImagePath retains
 * the new path and releases the old one, and releasing the image drops its path but leaves
 * extraObject alone. setNameKey copies into a fixed buffer, keeping at most 255 bytes plus the
 * terminator.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "WzString.h"
#include "XPDFXObject.h"
#include "XPDFXObjectImage.h"

TEST(XPDFXObjectImage, StartsEmptyAndOwnsOnlyItsPath)
{
    XPDFXObjectImage *image = new XPDFXObjectImage();
    EXPECT_EQ(image->retainCount(), 1);
    EXPECT_EQ(image->nameKey[0], 0);
    EXPECT_EQ(image->transform.a, 1.0f);
    EXPECT_EQ(image->transform.d, 1.0f);
    EXPECT_EQ(image->transform.tx, 0.0f);
    EXPECT_EQ(image->imageSize.width, 0.0f);
    EXPECT_EQ(image->imagePath, nullptr);
    EXPECT_STREQ(image->className(), "XPDFXObjectImage");
    EXPECT_STREQ(image->idClassName(), "P16XPDFXObjectImage");
    // retain hands back the same object and raises the count, so the release after it returns the
    // count to 1 before the path checks.
    EXPECT_EQ(image->retain(), image);
    image->release();

    WzString *first = new WzString(5, "a.png");
    WzString *second = new WzString(5, "b.png");
    int unowned = 0;
    // Setting the same path twice leaves first at 2, the caller's reference plus one held by the
    // image, so a repeated set does not retain again.
    image->setImagePath(first);
    image->setImagePath(first);
    EXPECT_EQ(first->retainCount(), 2);
    image->setImagePath(second);
    EXPECT_EQ(first->retainCount(), 1);
    // extraObject points at a stack int; if release freed it the test would crash.
    image->extraObject = &unowned;
    image->release(); // releases the path, not the extra pointer
    EXPECT_EQ(second->retainCount(), 1);
    first->release();
    second->release();

    // Made and released without being filled.
    (new XPDFXObjectImage())->release();
}

TEST(XPDFXObject, NameKeysAreCopiedWithBounds)
{
    const std::string longAscii(300, 'K');
    std::string multibyte(254, 'x');
    multibyte += "\xC3\xA9"; // the two bytes of é would end at byte 256
    struct Case {
        const char *key;
        std::string expected;
    };
    // 300 K's keep 255 plus the terminator. In the multibyte case é would fill bytes 254–255 and
    // leave no room for the terminator, so the whole character is dropped and 254 x's remain.
    const Case cases[] = {
        { "Im1", "Im1" },
        { "ExtGState_SMask_Im2", "ExtGState_SMask_Im2" },
        { longAscii.c_str(), std::string(255, 'K') },
        { multibyte.c_str(), std::string(254, 'x') },
        { nullptr, "" },
    };
    XPDFXObject *object = new XPDFXObject();
    EXPECT_STREQ(object->className(), "XPDFXObject");
    EXPECT_STREQ(object->idClassName(), "P11XPDFXObject");
    for (const Case &c : cases) {
        // Setting a longer key first shows each call fully overwrites the buffer, and a null key
        // clears it to empty.
        object->setNameKey("previous key that is longer");
        object->setNameKey(c.key);
        EXPECT_EQ(std::string(object->nameKey), c.expected);
        EXPECT_EQ(object->nameKey[XPDFXObject::kNameKeySize - 1], 0);
    }
    object->release();
}
