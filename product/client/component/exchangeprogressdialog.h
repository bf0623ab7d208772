#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QProgressBar;

// The small dialog that shows while an exchange with the server takes longer than a moment: it
// names the server, shows that the client is busy, and offers Cancel, which rejects the dialog
// (as Escape and closing it do).
class ExchangeProgressDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExchangeProgressDialog)

public:
    ExchangeProgressDialog(const QString& serverName, QWidget* parent);
    ~ExchangeProgressDialog() override;

    // Centres the dialog over the window, inside that window's screen.
    void placeOver(const QWidget* over);

private:
    QLabel* m_label;
    QProgressBar* m_progressBar;
    QDialogButtonBox* m_buttonBox;
};
