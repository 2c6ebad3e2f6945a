#pragma once
// The designer in the program's frame, on copies of the sample template
// under names of their own: opening, mouse messages at page points, the
// clipboard, and the saved file read back.

#include "printing/print_template_reader.h"
#include "printing/template_editor.h"
#include "printing/ui/designer_window.h"
#include "tests/printing/ui/printed_output.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

class DesignerTest : public SheetFrameTest {
  protected:
    void TearDown() override {
        SheetFrameTest::TearDown();
        for (const std::string& copy : copies_) {
            DeleteFileA(copy.c_str());
            // Saving keeps the old file as a backup beside it.
            DeleteFileA((copy.substr(0, copy.rfind('.')) + ".bak").c_str());
        }
    }

    // A copy of the sample template in the samples folder under a name of
    // its own; its file name.
    std::string copyOfSampleTemplate(const std::string& stem) {
        const std::string name = uniqueDocumentName(stem) + ".prt";
        const std::string copy = std::string(VELL_SAMPLES_DIR) + "/" + name;
        EXPECT_TRUE(
            CopyFileA((std::string(VELL_SAMPLES_DIR) + "/sheet.prt").c_str(), copy.c_str(), FALSE));
        copies_.push_back(copy);
        return name;
    }

    HWND openDesigner(const std::string& name) {
        HWND window = open(name.c_str());
        char className[64] = "";
        GetClassNameA(window, className, sizeof className);
        EXPECT_STREQ(kDesignerWindowClass, className);
        return window;
    }

    // Mouse messages at a point of the page (device units).
    static LPARAM at(DevicePoint point) { return MAKELPARAM(point.x, point.y); }
    void press(HWND window, DevicePoint point, WPARAM keys = MK_LBUTTON) {
        SendMessageA(window, WM_LBUTTONDOWN, keys, at(point));
    }
    void dragTo(HWND window, DevicePoint point) {
        SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, at(point));
    }
    void release(HWND window, DevicePoint point) {
        SendMessageA(window, WM_LBUTTONUP, 0, at(point));
        pumpMessages();
    }
    void click(HWND window, DevicePoint point) {
        press(window, point);
        release(window, point);
    }

    static DevicePoint centreOf(const PrintTemplateObject& object) {
        return {(object.device.x1 + object.device.x2) / 2,
                (object.device.y1 + object.device.y2) / 2};
    }

    void putTextOnClipboard(const char* text) {
        ASSERT_TRUE(OpenClipboard(frame));
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
        std::memcpy(GlobalLock(memory), text, std::strlen(text) + 1);
        GlobalUnlock(memory);
        SetClipboardData(CF_TEXT, memory);
        CloseClipboard();
    }

    // A metafile of a 100 by 50 rectangle in the mode and extents, added to
    // the window's current page and selected alone.
    PrintTemplateObject& addSelectedMetafile(HWND window, int16_t mode, int16_t xExtent,
                                             int16_t yExtent) {
        HDC recorder = CreateMetaFileA(nullptr);
        Rectangle(recorder, 0, 0, 100, 50);
        HMETAFILE recorded = CloseMetaFile(recorder);
        auto metafile = std::make_unique<PrintTemplateObject>();
        metafile->type = kObjectMetafile;
        PrintObjectExtras& extras = metafile->editExtras();
        extras.mappingMode = mode;
        extras.xExtent = xExtent;
        extras.yExtent = yExtent;
        extras.metafileBits.resize(GetMetaFileBitsEx(recorded, 0, nullptr));
        GetMetaFileBitsEx(recorded, static_cast<UINT>(extras.metafileBits.size()),
                          extras.metafileBits.data());
        DeleteMetaFile(recorded);
        PrintTemplate& shown = *designerTemplate(window);
        auto& objects = shown.pages[shown.currentPage].editObjects();
        objects.push_back(std::move(metafile));
        designerEditor(window)->selectOnly(*objects.back());
        return *objects.back();
    }

    std::unique_ptr<PrintTemplate> readBack(const std::string& name) {
        const std::string path = std::string(VELL_SAMPLES_DIR) + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            return nullptr;
        auto read = readPrintTemplate(file, name);
        std::fclose(file);
        return read;
    }

    MessageRecorder messages;
    std::vector<std::string> copies_;
};
