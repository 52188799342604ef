#include "gtMetafileProcessor.h"

#include "gtCstDocEng.h"

TgtMetafileProcessor::TgtMetafileProcessor(TgtCustomDocumentEngine& engine, bool pageMode)
    : engine_(engine), pageMode_(pageMode) {}

TgtMetafileProcessor::~TgtMetafileProcessor() = default;

void TgtMetafileProcessor::Process(const TMetafile&, double, double) {}
