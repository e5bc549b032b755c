/*
 * Fetches one page at a time and emits `change()` when a load starts, succeeds or fails; a page
 * replaces the text or extends it, and brings the total and the next offset.
 */
#include "Core/Editeur/AnnexeDeNote.h"

#include "Core/API/API.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/EntreeSommaire.h"

#include <cmath>

AnnexeDeNote::AnnexeDeNote(API* api, QString noteId, QString kind, QObject* parent)
    : QObject(parent), api_(api), noteId_(std::move(noteId)), kind_(std::move(kind)) {}

QString AnnexeDeNote::titre() const {
    return kind_ == QLatin1String("transcription") ? QStringLiteral("Transcription") : kind_;
}

QString AnnexeDeNote::sousTitre() const {
    QString s = QStringLiteral("Conservé avec la note et consultable ici : ce contenu n'entre pas dans la recherche.");
    if (total_ >= 1)
        s += QStringLiteral(" ") + millePlus(total_) + QStringLiteral(" caractères.");
    return s;
}

QString AnnexeDeNote::millePlus(qint64 n) {
    if (n <= 999)
        return QString::number(n);
    // Rounds to the nearest thousand: 1499 gives "1 000", 1500 gives "2 000".
    return QString::number(std::llround(double(n) / 1000.0)) + QStringLiteral(" 000");
}

QCoro::Task<> AnnexeDeNote::charger(qint64 offset, bool ajouter) {
    charge_ = true;
    emit change();
    // The object may be deleted during the wait, so none of its members is touched until this
    // guard has been tested.
    QPointer<AnnexeDeNote> moi(this);
    std::optional<QString> kind;
    if (!kind_.isEmpty())
        kind = kind_;
    auto page = co_await essayer(api_->annexeDeNote(this, noteId_, kind, offset));
    if (!moi || page.annulee())
        co_return;
    charge_ = false;
    if (!page) {
        // The text and the next offset stay as they were, so the same page can be asked for again.
        erreur_ = messageDEchec;
        emit change();
        co_return;
    }
    total_ = page->chars;
    suivant_ = page->next;
    texte_ = ajouter ? texte_ + page->texte : page->texte;
    erreur_.reset();
    emit change();
}
