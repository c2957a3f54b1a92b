#include "WzDocxManager.h"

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
    delete instance_;
    instance_ = nullptr;
}
