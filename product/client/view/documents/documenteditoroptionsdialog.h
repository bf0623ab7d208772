#pragma once

#include "network/storedsetting.h"

#include <QDialog>
#include <QList>

class QAbstractButton;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLayout;
class QRadioButton;

// Where the document editor windows place their three tool bars and two docks, whether each is
// shown and whether a tool-bar break follows a tool bar. Reads the "DocumentEditor/Options/" keys
// when it opens and writes all twelve on Save; Reset shows the defaults without writing them. A
// stored value it cannot use is shown as the default, and named below the options with why.
class DocumentEditorOptionsDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentEditorOptionsDialog)

public:
    explicit DocumentEditorOptionsDialog(QWidget* parent);
    ~DocumentEditorOptionsDialog() override;

    QLayout* getLayout();
    void initDisplayOptions();
    void initAreaOptions();
    void initBreakOptions();
    void saveDisplayOptions();
    void saveAreaOptions();
    void saveBreakOptions();
    void reset();

public slots:
    void accepted();
    void rejected();
    void clicked(QAbstractButton* button);

private:
    struct Group
    {
        QCheckBox* display = nullptr;
        QRadioButton* left = nullptr;
        QRadioButton* right = nullptr;
        QRadioButton* top = nullptr;
        QRadioButton* bottom = nullptr;
        QCheckBox* toolBarBreak = nullptr;
    };

    Group makeGroup(const QString& name, bool display, bool toolBarBreak);
    // Names the stored values the dialog did not use, when there are any.
    void tellNotUsed();
    static void checkArea(const Group& group, int area, int fallback);
    static int checkedArea(const Group& group, int fallback);

    Group m_standard;
    Group m_formatting;
    Group m_icon;
    Group m_urlAttachments;
    Group m_revisionHistory;
    QDialogButtonBox* m_buttonBox;
    QLabel* m_notUsedLabel;
    QList<storedsetting::Refusal> m_notUsed;
};
