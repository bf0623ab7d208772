/*
 * Checks that the pictures, licence text and other files compiled into the program as Qt resources
 * can be found and have the expected content. The two path tables feed expectPicture, which loads
 * one picture, compares its size and passes it to hasVisibleContent; the logon picture takes a
 * similar route but is judged by format and proportions. The remaining tests read the licence,
 * confirm that made-up paths fail, and register the resource bundles a second time. The tests
 * share no mutable state of their own and can run in any order.
 */
#include "client/component/clientidentity.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Every icon and picture that the client's windows, dialogs and wizards refer to.
const char* const IconPaths32[] = {
    ":icons/32x32/blue_dark_grey/list_style_bullets.png",
    ":icons/32x32/calendar.png",
    ":icons/32x32/calendar_7.png",
    ":icons/32x32/checkbox.png",
    ":icons/32x32/client_network.png",
    ":icons/32x32/clipboard_paste.png",
    ":icons/32x32/clock.png",
    ":icons/32x32/clock_back.png",
    ":icons/32x32/clock_forward.png",
    ":icons/32x32/close.png",
    ":icons/32x32/code_line.png",
    ":icons/32x32/compass.png",
    ":icons/32x32/copy.png",
    ":icons/32x32/cut.png",
    ":icons/32x32/dark_grey/list_style_bullets.png",
    ":icons/32x32/delete.png",
    ":icons/32x32/document_attachment.png",
    ":icons/32x32/document_attachment_add.png",
    ":icons/32x32/document_attachment_delete.png",
    ":icons/32x32/document_attachment_edit.png",
    ":icons/32x32/document_empty.png",
    ":icons/32x32/document_empty_add.png",
    ":icons/32x32/document_empty_clock_back.png",
    ":icons/32x32/document_empty_delete.png",
    ":icons/32x32/document_empty_keys_ok.png",
    ":icons/32x32/document_empty_lock.png",
    ":icons/32x32/document_text.png",
    ":icons/32x32/document_text_lock.png",
    ":icons/32x32/documents_empty.png",
    ":icons/32x32/documents_empty_add.png",
    ":icons/32x32/documents_empty_delete.png",
    ":icons/32x32/edit.png",
    ":icons/32x32/find_replace.png",
    ":icons/32x32/floppy_disk.png",
    ":icons/32x32/floppy_disks.png",
    ":icons/32x32/folder.png",
    ":icons/32x32/folder3.png",
    ":icons/32x32/folder3_add.png",
    ":icons/32x32/folder3_delete.png",
    ":icons/32x32/folder3_edit.png",
    ":icons/32x32/folder3_mail.png",
    ":icons/32x32/folder_add.png",
    ":icons/32x32/folder_document.png",
    ":icons/32x32/folder_document_delete.png",
    ":icons/32x32/folder_document_lock.png",
    ":icons/32x32/folder_key.png",
    ":icons/32x32/folder_lock.png",
    ":icons/32x32/folder_right.png",
    ":icons/32x32/folders_right.png",
    ":icons/32x32/font_style_bold.png",
    ":icons/32x32/font_style_italics.png",
    ":icons/32x32/font_style_underline.png",
    ":icons/32x32/green_dark_grey/list_style_numbered.png",
    ":icons/32x32/green_dark_grey/list_style_roman.png",
    ":icons/32x32/history2.png",
    ":icons/32x32/home.png",
    ":icons/32x32/hourglass.png",
    ":icons/32x32/houses.png",
    ":icons/32x32/indent_decrease.png",
    ":icons/32x32/indent_increase.png",
    ":icons/32x32/key.png",
    ":icons/32x32/key_add.png",
    ":icons/32x32/key_delete.png",
    ":icons/32x32/key_edit.png",
    ":icons/32x32/key_play.png",
    ":icons/32x32/key_stop.png",
    ":icons/32x32/keyhole.png",
    ":icons/32x32/keys.png",
    ":icons/32x32/list_style_bullets.png",
    ":icons/32x32/list_style_numbered.png",
    ":icons/32x32/lock3.png",
    ":icons/32x32/log_in.png",
    ":icons/32x32/log_out.png",
    ":icons/32x32/magnifying_glass.png",
    ":icons/32x32/mail.png",
    ":icons/32x32/mail_add.png",
    ":icons/32x32/mail_delete.png",
    ":icons/32x32/mail_edit.png",
    ":icons/32x32/mail_forward.png",
    ":icons/32x32/mail_open2.png",
    ":icons/32x32/mail_out.png",
    ":icons/32x32/mail_reply.png",
    ":icons/32x32/mail_reply_all.png",
    ":icons/32x32/mails.png",
    ":icons/32x32/ok.png",
    ":icons/32x32/orange_dark_grey/list_style_numbered.png",
    ":icons/32x32/orange_dark_grey/list_style_roman.png",
    ":icons/32x32/password_field.png",
    ":icons/32x32/photo_landscape.png",
    ":icons/32x32/printer.png",
    ":icons/32x32/recycle.png",
    ":icons/32x32/redo.png",
    ":icons/32x32/refresh.png",
    ":icons/32x32/server_client.png",
    ":icons/32x32/shield_key.png",
    ":icons/32x32/signal_flag_checkered.png",
    ":icons/32x32/spellcheck.png",
    ":icons/32x32/stopwatch.png",
    ":icons/32x32/table.png",
    ":icons/32x32/table_selection_column.png",
    ":icons/32x32/table_selection_row.png",
    ":icons/32x32/text.png",
    ":icons/32x32/text_align_center.png",
    ":icons/32x32/text_align_justified.png",
    ":icons/32x32/text_align_left.png",
    ":icons/32x32/text_align_right.png",
    ":icons/32x32/text_field.png",
    ":icons/32x32/tool_tip.png",
    ":icons/32x32/trafficlight_green.png",
    ":icons/32x32/trafficlight_red.png",
    ":icons/32x32/trafficlight_yellow.png",
    ":icons/32x32/undo.png",
    ":icons/32x32/user.png",
    ":icons/32x32/user_add.png",
    ":icons/32x32/user_delete.png",
    ":icons/32x32/users.png",
    ":icons/32x32/users4_add.png",
    ":icons/32x32/users4_delete.png",
    ":icons/32x32/users4_right.png",
    ":icons/32x32/users_add.png",
    ":icons/32x32/users_delete.png",
    ":icons/32x32/users_edit.png",
    ":icons/32x32/users_right.png",
    ":icons/32x32/users_star.png",
    ":icons/32x32/window_gear.png",
};

// Kept apart from the 32-pixel table because the size is not read from the path: the test that
// walks a table supplies the size its pictures must have.
const char* const IconPaths256[] = {
    ":icons/256x256/magic_wand_document_key.png",
    ":icons/256x256/magic_wand_folder_key.png",
    ":icons/256x256/magic_wand_password_field.png",
    ":icons/256x256/magic_wand_recycle.png",
};

// Whether the picture shows something: a blank or fully transparent image would load fine but
// leave an empty button.
bool hasVisibleContent(const QImage& image)
{
    // One common format gives pixel() the same meaning for palette, greyscale and colour pictures,
    // so the comparison and the alpha test below work alike on all of them.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // The first pixel is the reference for the whole picture. Reading it needs at least one pixel,
    // which is why both callers stop on a null image before they come here.
    const QRgb first = argb.pixel(0, 0);
    bool varies = false;
    bool opaque = false;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            varies = varies || pixel != first;
            // Alpha runs from 0 to 255, and 128 itself does not count: a picture whose strongest
            // pixel has alpha 128 is treated as invisible, one with a single pixel at 129 is not.
            opaque = opaque || qAlpha(pixel) > 128;
        }
    }
    // Both conditions are needed. A plain red square is opaque but never varies, and a faint
    // drawing with alpha 100 throughout varies but is not opaque. The two may come from different
    // pixels: a transparent corner and one solid dot elsewhere are enough.
    return varies && opaque;
}

// A fatal assertion leaves only this function, so the loops in the tests go on to the next path
// and one run reports all broken pictures. The function must return void, as the ASSERT macros
// require.
void expectPicture(const QString& path, const QSize& size)
{
    // Adds the path to the failure messages below, which would otherwise not tell which table
    // entry was being checked.
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(QFile::exists(path));
    // An explicit reader is used because it can say why decoding failed; a QImage built from the
    // path would only be null.
    QImageReader reader(path);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), size);
    EXPECT_TRUE(hasVisibleContent(image));
}

} // namespace

// A picture stored in the wrong folder, say a 48x48 one under 32x32, loads without error and is
// caught only by the size passed here.
TEST(ResourcePaths, ActionIconsAreThirtyTwoPixelPictures)
{
    for (const char* path : IconPaths32)
        expectPicture(QString::fromLatin1(path), QSize(32, 32));
}

// The same checks as for the small icons, with 256 by 256 as the required size.
TEST(ResourcePaths, WizardPicturesAreTwoHundredFiftySixPixels)
{
    for (const char* path : IconPaths256)
        expectPicture(QString::fromLatin1(path), QSize(256, 256));
}

// Does not go through expectPicture, since no exact size is demanded: a width of 400 and a height
// of 300 pass, a square picture does not.
TEST(ResourcePaths, LogonPictureIsAJpegWiderThanHigh)
{
    const QString path = QStringLiteral(":images/login.jpg");
    ASSERT_TRUE(QFile::exists(path));
    QImageReader reader(path);
    // The format is asked for before read(), because a reader whose image has already been taken
    // may report an empty format.
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_GT(image.width(), image.height());
    // JPEG has no transparency, so here the outcome depends on whether any pixel differs from the
    // first.
    EXPECT_TRUE(hasVisibleContent(image));
}

// The counterpart of the tests above: if exists() were true for any resource path, their existence
// checks would prove nothing.
TEST(ResourcePaths, UnknownPathsDoNotResolve)
{
    EXPECT_FALSE(QFile::exists(QStringLiteral(":icons/32x32/no_such_icon.png")));
    EXPECT_FALSE(QFile::exists(QStringLiteral(":resources/no_such_file.txt")));
}

TEST(ResourcePaths, LicenceTextIsReadableUtf8WithTheThirdPartyNotices)
{
    QFile file(QStringLiteral(":resources/license.txt"));
    // Text mode turns CRLF line ends into plain newlines, so the version line below, which is
    // matched together with its "\n", is found with either kind of line end.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("END-USER LICENCE AGREEMENT")));
    // The icon set's licence and the word lists' copyright notice must travel with the program.
    EXPECT_TRUE(text.contains(QStringLiteral("Apache License, Version 2.0")));
    EXPECT_TRUE(text.contains(QStringLiteral("Copyright 2000-2011 by Kevin Atkinson")));
    // It names the client's version, the project's, as the about box above it does.
    EXPECT_TRUE(text.contains(QStringLiteral("Talvessa Client, version " TALVESSA_CLIENT_VERSION "\n")));
    // An at sign anywhere fails the test, such as one left by an unexpanded @NAME@ placeholder. An
    // e-mail address in the text would fail it too.
    EXPECT_FALSE(text.contains(QLatin1Char('@')));
}

TEST(ResourcePaths, BundlesCanBeRegisteredAgainByName)
{
    // The program registers the "client" bundle once more at start-up; both bundles are
    // already registered when a program linking the resources is loaded.
    Q_INIT_RESOURCE(client);
    // The macro declares a function with global linkage, so this test has to stay outside any
    // namespace. After the repeated registration, a path under :build and one under :/content must
    // still resolve.
    Q_INIT_RESOURCE(content);
    EXPECT_TRUE(QFile::exists(QStringLiteral(":build/client_en.qm")));
    EXPECT_TRUE(QFile::exists(
        QStringLiteral(":/content/icons/default/file/svg/production/24px/ic_folder_open_24px.svg")));
}
