// Page exports as both programs run them: the document's pages are written as they fill, and the
// engine's own page setting survives the export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentExport.h"
#include "FileUtils.h"
#include "HeadlessEngine.h"
#include "Highlighting.h"
#include "ScratchFolder.h"
#include "gtCstDocEng.h"

TEST(DocumentExport, PagesAreRenderedAsTheyFillAndTheEnginesSettingComesBack) {
  TScratchFolder dir;
  std::string source;
  for (int i = 0; i < 300; ++i)
    source += "int field" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  WriteFileBytes(dir.File("Fields.java"), source);
  TSyntaxParser parser;
  LoadScheme(parser, JavaSchemeFile());

  for (const bool setting : {false, true}) {
    TgtCustomDocumentEngine engine;
    MakeHeadless(engine);
    engine.SetMeasurementUnit(TgtUnitType::muPixels);
    engine.Preferences.ProcessAfterEachPage = setting;
    // The number of pages begun when each page is rendered: p for page p when pages are written as
    // they fill, the document's count for every page when they are held to the end.
    std::vector<int> begunAtRender;
    engine.OnBeforeBeginPage = [&](TgtCustomDocumentEngine& e) {
      begunAtRender.push_back(e.PageCount());
    };
    ExportSourceToEngine(parser, dir.File("Fields.java"), engine, dir.File("Fields"), {});
    ASSERT_GT(begunAtRender.size(), 2u) << setting;
    for (std::size_t p = 0; p < begunAtRender.size(); ++p)
      EXPECT_EQ(begunAtRender[p], static_cast<int>(p) + 1) << setting;
    EXPECT_EQ(engine.Preferences.ProcessAfterEachPage, setting);
  }
}
