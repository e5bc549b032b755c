#include "Plateforme/PressePapiers/PressePapiersQt.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

namespace Plateforme {

namespace {

const QMimeData* contenu() {
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

// Le presse-papiers prend les données et efface ce qu'il tenait.
void remplacer(QMimeData* m) {
    QGuiApplication::clipboard()->setMimeData(m, QClipboard::Clipboard);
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

void PressePapiersQt::ecrireMiseEnForme(const QString& texte, const QString& html) {
    auto* m = new QMimeData;
    if (!html.isEmpty())
        m->setHtml(html);
    m->setText(texte);
    remplacer(m);
}

void PressePapiersQt::ecrireFichiers(const QList<QUrl>& fichiers) {
    auto* m = new QMimeData;
    m->setUrls(fichiersLocaux(fichiers));
    remplacer(m);
}

void PressePapiersQt::ecrireImage(const QByteArray& image) {
    auto* m = new QMimeData;
    // L'image décodée : Qt l'offre sous chacun des formats qu'il sait écrire.
    const QImage decodee = QImage::fromData(image);
    if (!decodee.isNull())
        m->setImageData(decodee);
    remplacer(m);
}

void PressePapiersQt::ecrireSecret(const QString& texte) {
    auto* m = new QMimeData;
    m->setText(texte);
    m->setData(typeDeLaMarque, marqueSecrete);
    remplacer(m);
}

}  // namespace Plateforme
