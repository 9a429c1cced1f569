#include "resource/bk_res_loader.h"

BkResLoader* BkResLoader::Instance() {
  static BkResLoader* instance = new BkResLoader();
  return instance;
}

void BkResLoader::SetResourcePath(const char* path) { m_strResourcePath = path ? path : ""; }
