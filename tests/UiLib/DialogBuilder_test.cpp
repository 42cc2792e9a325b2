/*
 * Checks how CDialogBuilder turns XML markup into control trees, from inline text and from skin
 * files. The builder creates the classes it knows, asks an optional callback for others, and
 * passes window size, fonts and defaults to the paint manager. Markup can be loaded once and built
 * repeatedly; each Create returns a separate tree that the caller owns until it is added to
 * another or attached to a window. A file that fails gives a null tree and an error message naming
 * its path.
 */
#include "UiTestHost.h"

#include <support/TempDir.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace UiLib;

namespace {

// Keeps a count of living instances in the test's int, so deletion through a base pointer becomes
// visible.
class CountingControl : public CContainerUI {
public:
    explicit CountingControl(int* alive) : alive_(alive) { ++*alive_; }
    ~CountingControl() override { --*alive_; }
    LPCTSTR GetClass() const override { return L"CountingControl"; }

private:
    int* alive_;
};

// Makes "Fancy" controls and records every class it was asked about.
class RecordingCallback : public IDialogBuilderCallback {
public:
    explicit RecordingCallback(int* alive) : alive_(alive) {}
    // Ignores case when it compares the name. Returning null refuses the class, and the builder
    // then leaves that element out.
    CControlUI* CreateControl(LPCTSTR className) override
    {
        asked.push_back(Narrow(className));
        return _wcsicmp(className, L"fancy") == 0 ? new CountingControl(alive_) : nullptr;
    }
    std::vector<std::string> asked;

private:
    int* alive_;
};

}  // namespace

TEST(DialogBuilder, AsksTheCallbackOnlyForUnknownClassesAndSkipsWhatItRefuses)
{
    HeadlessWindow window;
    int alive = 0;
    RecordingCallback callback(&alive);
    CControlUI* root = window.Build(LR"(
        <Window size="300,200">
          <VerticalLayout name="root">
            <Label name="a"/>
            <FaNcY name="custom"><Button name="inside"/></FaNcY>
            <Mystery name="skipped"><Button name="lost"/></Mystery>
            <Button name="b"/>
          </VerticalLayout>
        </Window>)",
                                    &callback);
    ASSERT_NE(root, nullptr);
    // Label, Button and VerticalLayout are known and not asked for. Names arrive as spelled in the
    // markup.
    EXPECT_EQ(callback.asked, (std::vector<std::string>{"FaNcY", "Mystery"}));
    // The Window element sets up the manager and is no control itself, so the root is the
    // VerticalLayout.
    CContainerUI* layout = static_cast<CContainerUI*>(root);
    ASSERT_EQ(layout->GetCount(), 3);  // a, custom, b
    EXPECT_EQ(window.Find(L"custom")->GetClass(), std::wstring(L"CountingControl"));
    EXPECT_NE(window.Find(L"inside"), nullptr);
    EXPECT_EQ(window.Find(L"skipped"), nullptr);
    // Refusing Mystery drops its children with it, although Button is a known class.
    EXPECT_EQ(window.Find(L"lost"), nullptr);
    EXPECT_EQ(window.pm.GetInitSize().cx, 300);
    EXPECT_EQ(alive, 1);
    window.pm.AttachDialog(nullptr);  // deletes the tree, the custom control through its destructor
    EXPECT_EQ(alive, 0);
}

TEST(DialogBuilder, ReusedMarkupBuildsIndependentTrees)
{
    HeadlessWindow window;
    window.Build(L"<VerticalLayout name='list'/>");
    CContainerUI* list = window.FindAs<CContainerUI>(L"list");
    CDialogBuilder item;
    // Loads the markup without building anything; both trees below come from this one parse.
    ASSERT_TRUE(
        item.GetMarkup()->Load(LR"(<HorizontalLayout name="row"><Label name="title" text="t"/></HorizontalLayout>)"));
    // The new tree has no parent yet and belongs to the test until list->Add takes it.
    CContainerUI* first = static_cast<CContainerUI*>(item.Create(nullptr, &window.pm));
    CContainerUI* second = static_cast<CContainerUI*>(item.Create(nullptr, &window.pm));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    list->Add(first);
    list->Add(second);
    first->FindSubControl(L"title")->SetText(L"changed");
    // The second row keeps its text, so the trees share the markup but no controls.
    EXPECT_EQ(second->FindSubControl(L"title")->GetText(), L"t");
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(second->FindSubControl(L"title")->GetManager(), &window.pm);
}

TEST(DialogBuilder, WindowAttributesFontsAndDefaultsReachTheManager)
{
    HeadlessWindow window;
    // The value of Default is itself an attribute list, so its quotes are escaped. It applies to
    // each Label that does not set the attribute itself.
    window.Build(LR"(
        <Window size="602,402" caption="0,0,0,402">
          <Font id="0" name="微软雅黑" size="18"/>
          <Font id="0" name="SimSun" size="30"/>
          <Font id="1" name="微软雅黑" size="16" bold="true"/>
          <Default name="Label" value="textcolor=&quot;#FF112233&quot; font=&quot;1&quot;"/>
          <VerticalLayout><Label name="la"/><Label name="own" textcolor="#FF445566"/></VerticalLayout>
        </Window>)");
    EXPECT_EQ(window.pm.GetInitSize().cy, 402);
    EXPECT_EQ(window.pm.GetCaptionRect().bottom, 402);
    // Stops here if the font is missing, because GetFontInfo is dereferenced next.
    ASSERT_TRUE(window.pm.HasFont(0));
    EXPECT_EQ(window.pm.GetFontInfo(0)->iSize, 18);  // the first declaration of an id wins
    EXPECT_EQ(Narrow(window.pm.GetFontInfo(0)->sFontName), "微软雅黑");
    EXPECT_TRUE(window.pm.GetFontInfo(1)->bBold);
    EXPECT_EQ(window.FindAs<CLabelUI>(L"la")->GetTextColor(), 0xFF112233u);
    EXPECT_EQ(window.FindAs<CLabelUI>(L"la")->GetFont(), 1);
    // An attribute on the element overrides the default given for its class.
    EXPECT_EQ(window.FindAs<CLabelUI>(L"own")->GetTextColor(), 0xFF445566u);
}

TEST(DialogBuilder, FindsSkinFilesUnderTheResourceFolderAndNamesBrokenOnes)
{
    TempDir dir("builder");
    CreateDirectoryA(dir.File("VellApp").c_str(), nullptr);
    WriteFileBytes(dir.File("VellApp\\Item.xml"), "<VerticalLayout name=\"item\"><Label name=\"x\"/></VerticalLayout>");
    WriteFileBytes(dir.File("VellApp\\Broken.xml"), "<VerticalLayout>\n\n<Label name=\"x\">\n</VerticalLayout>");
    CPaintManagerUI::SetResourcePath(Widen(dir.Path()).c_str());  // no trailing backslash
    HeadlessWindow window;
    // A leading dot, a leading backslash and a doubled backslash must all lead to the same file
    // under the resource folder.
    for (const wchar_t* name : {L".\\VellApp\\Item.xml", L"\\VellApp\\Item.xml", L"VellApp\\\\Item.xml"}) {
        CDialogBuilder builder;
        CControlUI* root = builder.Create(name, nullptr, nullptr, &window.pm);
        ASSERT_NE(root, nullptr) << Narrow(name) << ": " << Narrow(builder.GetLastErrorMessage());
        EXPECT_EQ(root->GetName(), L"item");
        // The tree was not added anywhere, so the test has to delete it.
        delete root;
    }
    CDialogBuilder broken;
    EXPECT_EQ(broken.Create(L"VellApp\\Broken.xml", nullptr, nullptr, &window.pm), nullptr);
    EXPECT_EQ(Narrow(broken.GetLastErrorMessage()),
              dir.File("VellApp\\Broken.xml") + ":4: </Label> expected");
    CDialogBuilder missing;
    EXPECT_EQ(missing.Create(L"VellApp\\None.xml", nullptr, nullptr, &window.pm), nullptr);
    // The message has no line number, because the file could not be read and nothing was parsed.
    EXPECT_EQ(Narrow(missing.GetLastErrorMessage()), dir.File("VellApp\\None.xml") + ": cannot be read");
    // The markup is loaded once before any manager exists, then built many times.
    CDialogBuilder tiles;
    // Loading through the markup object resolves the path against the resource folder just as
    // Create does.
    ASSERT_TRUE(tiles.GetMarkup()->LoadFromFile(L".\\VellApp\\Item.xml", XMLFILE_ENCODING_UTF8));
    EXPECT_TRUE(tiles.GetMarkup()->IsValid());
    CControlUI* tile = tiles.Create(nullptr, &window.pm);
    ASSERT_NE(tile, nullptr);
    delete tile;
}
