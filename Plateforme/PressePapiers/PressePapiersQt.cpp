#include "Plateforme/PressePapiers/PressePapiersQt.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace Plateforme {

namespace {

const QMimeData* contenu() {
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

std::optional<QByteArray> donnees(const QString& type) {
    const QMimeData* m = contenu();
    if (!m || !m->hasFormat(type))
        return std::nullopt;
    return m->data(type);
}

}  // namespace

std::optional<QString> PressePapiersQt::texte() const {
    const QMimeData* m = contenu();
    if (!m || !m->hasText())
        return std::nullopt;
    return m->text();
}

std::optional<QString> PressePapiersQt::html() const {
    const QMimeData* m = contenu();
    if (!m || !m->hasHtml())
        return std::nullopt;
    return m->html();
}

std::optional<QByteArray> PressePapiersQt::rtf() const {
    if (auto d = donnees(QStringLiteral("text/rtf")))
        return d;
    return donnees(QStringLiteral("application/rtf"));
}

void PressePapiersQt::ecrireTexte(const QString& texte) {
    QGuiApplication::clipboard()->setText(texte, QClipboard::Clipboard);
}

}  // namespace Plateforme
