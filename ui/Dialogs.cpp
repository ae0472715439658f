#include "ui/Dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

void TQtDialogs::ShowMessage(const QString& text) {
    QMessageBox::information(FParent, QStringLiteral("Sysquill"), text);
}

void TQtDialogs::ShowError(const QString& text) { QMessageBox::critical(FParent, QStringLiteral("Error"), text); }

std::optional<QString> TQtDialogs::PromptSaveFile(const QString& title, const QString& filter,
                                                  const QString& defaultSuffix, const QString& initialName) {
    QFileDialog dialog(FParent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    // The export replaces an existing file without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> TQtDialogs::PromptOpenFile(const QString& title, const QString& filter) {
    QFileDialog dialog(FParent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void TQtDialogs::ShowAbout(const QString& title, const QString& text) { QMessageBox::about(FParent, title, text); }

bool TQtDialogs::OpenDocument(const QString& address) { return QDesktopServices::openUrl(QUrl(address)); }
