/*
 * Keeps the paged list of generated files and runs their downloads and deletions. Reads go through
 * `charger`, whether for a fresh list, a next page or the reread after a deletion, and `derniere_`
 * lets only the latest one write the state. Downloads live apart in `telechargements_`, so a
 * reread does not touch them.
 */
#include "Core/FeuillesDuChat/FichiersModele.h"

#include "Core/API/Familles/FichiersAssistant.h"
#include "Core/Apparence/CacheVignettes.h"
#include "Core/Apparence/Format.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

FichiersModele::FichiersModele(Session& session, QObject* parent) : QObject(parent), session_(session) {}

// Without a loaded list the answer is false; 30 files loaded out of a total of 42 give true.
bool FichiersModele::resteAAfficher() const {
    const Liste* l = etat_.valeur();
    return l && l->size() < total_;
}

QString FichiersModele::compte(qint64 n) {
    return QString::number(n) + QStringLiteral(" fichier") + (n >= 2 ? QStringLiteral("s") : QString());
}

QString FichiersModele::meta(const GeneratedFile& f, const QDateTime& maintenant) {
    QStringList parts;
    if (f.originLabel && !f.originLabel->isEmpty())
        parts << *f.originLabel;
    if (const QString quand = Format::quand(f.createdAt, maintenant); !quand.isEmpty())
        parts << quand;
    parts << Format::octets(f.bytes);
    return parts.join(QStringLiteral(" · "));
}

QCoro::Task<> FichiersModele::charger(bool suite) {
    QPointer<FichiersModele> garde(this);
    const bool allonge = suite && etat_.valeur();
    // The next page extends a copy, so the shown list stays whole until the reply is in. The
    // copy's size is also the offset: 30 rows ask from 30, an empty list from 0.
    Liste liste = allonge ? *etat_.valeur() : Liste{};
    // La plus récente l'emporte : celle qui courait est annulée.
    const int numero = ++derniere_;
    lectureEnCours_ = true;
    QObject* proprietaire = lectures_.nouveau();
    auto lu = co_await essayer(session_.api().files(proprietaire, liste.size(), taillePage));
    // An outdated read leaves without lowering `lectureEnCours_`, which now belongs to the newer
    // read.
    if (!garde || numero != derniere_)
        co_return;
    lectureEnCours_ = false;
    if (lu.annulee())
        co_return;
    if (!lu) {
        bool toast = false;
        const QString texte = lu.texte().value_or(QString());
        // `apresEchec` gives the next state and says through `toast` how to report the failure: by
        // a toast, or by a signal that the state changed.
        etat_ = etat_.apresEchec(texte, &toast);
        if (toast)
            Toasts::partage().poserErreur(texte);
        else
            emit etatChange();
        co_return;
    }
    // Offsets shift when files are added between two reads: if one arrives at the top, the page
    // from 30 starts with a row already held. Skipping known ids keeps each file once.
    QSet<QString> vus;
    for (const GeneratedFile& f : liste)
        vus.insert(f.id);
    for (GeneratedFile& f : lu->files) {
        if (vus.contains(f.id))
            continue;
        vus.insert(f.id);
        liste << std::move(f);
    }
    total_ = lu->total;
    etat_ = Chargement<Liste>::pret(std::move(liste));
    emit etatChange();
}

QCoro::Task<> FichiersModele::afficherPlus() {
    if (lectureEnCours_ || suiteEnCours_ || !etat_.valeur())
        co_return;
    QPointer<FichiersModele> garde(this);
    suiteEnCours_ = true;
    emit suiteChange();
    co_await charger(true);
    if (!garde)
        co_return;
    suiteEnCours_ = false;
    emit suiteChange();
}

// The file is taken by value because the coroutine may outlive the caller's object. A failed
// deletion still leads to the reread, while a cancelled one stops before it. The reread starts
// from offset 0, so further pages must be asked for again.
QCoro::Task<> FichiersModele::supprimer(GeneratedFile fichier) {
    QPointer<FichiersModele> garde(this);
    auto fait = co_await essayer(session_.api().deleteFile(this, fichier.id));
    if (!garde || fait.annulee())
        co_return;
    co_await charger(false);
}

void FichiersModele::telecharger(const GeneratedFile& fichier, bool pdf) {
    if (telechargements_.contains(fichier.id) || (pdf && !fichier.pdfUrl))
        return;
    // The key is the lock and its value tells whether the PDF is being fetched. It is set before
    // the task starts, so a second request for the same file, in either format, is ignored.
    telechargements_.insert(fichier.id, pdf);
    emit telechargementChange(fichier.id);
    lancerEnFond(mener(fichier, pdf));
}

QCoro::Task<> FichiersModele::mener(GeneratedFile fichier, bool pdf) {
    QPointer<FichiersModele> garde(this);
    API& api = session_.api();
    QCoro::Task<QUrl> tache =
        pdf ? api.downloadPdf(this, fichier.pdfUrl.value_or(QString()), FichiersGeneres::nomPdf(fichier.filename))
            : api.download(this, fichier.id, fichier.filename);
    auto lu = co_await essayer(std::move(tache));
    if (!garde)
        co_return;
    // Freed before the outcome is examined, so success, failure and cancellation all let the row
    // download again.
    telechargements_.remove(fichier.id);
    emit telechargementChange(fichier.id);
    if (lu.echouee())
        Toasts::partage().poserErreur(lu.texte());
    else if (lu)
        emit fichierPret(lu->toLocalFile());
}
