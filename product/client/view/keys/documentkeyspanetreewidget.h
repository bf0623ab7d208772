#pragma once

#include "heldkeyspanetreewidget.h"

#include "documentkey3.pb.h"

// The list of the document keys the user holds: one read-only row per key with its owner,
// document, revision, status, hours, region, duration and expiration, and below it the
// Permissions, Days and Months groups, which can be neither selected nor toggled. Each row
// keeps its key under HeldKeyRole.
class DocumentKeysPaneTreeWidget : public HeldKeysPaneTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentKeysPaneTreeWidget)

public:
    explicit DocumentKeysPaneTreeWidget(QWidget* parent);
    ~DocumentKeysPaneTreeWidget() override;

public slots:
    void addDocumentKey(const qelt::data::DocumentKey& documentKey);
};
