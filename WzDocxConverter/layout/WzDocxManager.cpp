/*
 * Makes the shared manager on first use and deletes it on request; the manager owns two containers
 * and a default options record, which `options` points at until another record is set.
 */
#include "WzDocxManager.h"

#include "WzArray.h"
#include "WzDictionary.h"

WzDocxManager *WzDocxManager::instance_ = nullptr;

WzDocxManager *WzDocxManager::SharedInstance()
{
    if (!instance_) {
        instance_ = new WzDocxManager();
    }
    return instance_;
}

void WzDocxManager::DestoryInstance()
{
    // Deleting a null pointer does nothing, so a second call is harmless.
    delete instance_;
    instance_ = nullptr;
}

WzDocxManager::WzDocxManager()
    : spareArray(new WzArray()), wordInfoDictionary(new WzDictionary()), options(&defaultOptions_)
{
    // `options` already points at this record, so readers see these values.
    defaultOptions_.mode = 1;
    defaultOptions_.dpi = 300;
}

WzDocxManager::~WzDocxManager()
{
    spareArray->release();
    if (wordInfoDictionary) {
        wordInfoDictionary->release();
    }
}

void WzDocxManager::readWordInfoDictionary()
{
    if (!wordInfoDictionary) {
        wordInfoDictionary = new WzDictionary();
    }
}

void WzDocxManager::addRunTextAsTextBox(WzArray *) {}

void WzDocxManager::addRunPathAsTextBox(WzArray *) {}
