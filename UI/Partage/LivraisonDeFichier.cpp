/*
 * Offers a finished file to the user, who chooses where to save a copy. A path placed in the
 * watched binding is taken out at once, then handed to a save dialog opened on a later turn of the
 * event loop. The copy goes through a temporary file and, once done, is shown in the file manager;
 * a failed copy leaves a message instead.
 */
#include "UI/Partage/LivraisonDeFichier.h"

#include "Core/Apparence/Toasts.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "Plateforme/Fichiers/GestionnaireDeFichiers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

namespace EnregistrementMac {

namespace {

void direLEchec(const QString& description) {
    Toasts::Message m;
    m.texte = description;
    m.nature = Toasts::Nature::erreur;
    Toasts::partage().poser(std::move(m));
}

// Le type de l'extension quand le bureau en connaît un pour des données ;
// sinon aucune restriction.
std::optional<Plateforme::TypeDeFichiers> typeDe(const QString& nom) {
    // For a name such as "note.pdf" the filter carries the type's description and its patterns,
    // like *.pdf. The generic type, the inode types (folders and the like) and types without a
    // pattern give no usable filter.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(nom);
    if (types.isEmpty())
        return std::nullopt;
    const QMimeType& t = types.first();
    if (t.isDefault() || t.name().startsWith(u"inode/") || t.globPatterns().isEmpty())
        return std::nullopt;
    return Plateforme::TypeDeFichiers{t.comment(), t.globPatterns()};
}

}  // namespace

bool copier(const QString& source, const QString& destination) {
    // La source choisie pour destination : rien à faire, et surtout rien à effacer.
    const QFileInfo a(source), b(destination);
    // Canonical paths follow symbolic links, so a link to the source counts as the source. Both
    // must exist, because a missing file has an empty canonical path.
    if (a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath())
        return true;
    // La copie s'écrit à côté, puis remplace la destination d'un coup : une
    // copie qui échoue laisse le fichier déjà là intact.
    QFile entree(source);
    if (!entree.open(QIODevice::ReadOnly)) {
        direLEchec(entree.errorString());
        return false;
    }
    QSaveFile sortie(destination);
    if (!sortie.open(QIODevice::WriteOnly)) {
        direLEchec(sortie.errorString());
        return false;
    }
    while (!entree.atEnd()) {
        // Blocks of 1 MiB keep memory use flat: a file of 2.5 MiB takes three reads.
        const QByteArray bloc = entree.read(1 << 20);
        if (bloc.isEmpty() && entree.error() != QFileDevice::NoError) {
            sortie.cancelWriting();
            direLEchec(entree.errorString());
            return false;
        }
        if (sortie.write(bloc) != bloc.size()) {
            // Read before the cancel, which puts its own message in place of the real cause.
            const QString erreur = sortie.errorString();
            sortie.cancelWriting();
            direLEchec(erreur);
            return false;
        }
    }
    // The destination changes only here; a full disk or a refused replacement can still show up at
    // this point.
    if (!sortie.commit()) {
        direLEchec(sortie.errorString());
        return false;
    }
    return true;
}

void proposer(const QString& source, QWidget* vue) {
    QPointer<QWidget> ici(vue);
    // Remembers whether a view was given, since a null `ici` alone cannot tell "no view" from
    // "view destroyed meanwhile". The first still opens the dialog, the second gives up.
    const bool avecVue = vue != nullptr;
    QTimer::singleShot(0, vue ? static_cast<QObject*>(vue) : qApp, [source, ici, avecVue] {
        if (avecVue && !ici)
            return;
        Plateforme::DemandeDEnregistrement demande;
        demande.titre = QStringLiteral("Enregistrer");
        demande.nom = QFileInfo(source).fileName();
        demande.type = typeDe(demande.nom);
        demande.dossier = Plateforme::DialoguesDeFichiers::dossierDesTelechargements();
        const auto destination = Plateforme::DialoguesDeFichiers::courant().enregistrer(demande, ici.data());
        // No destination means the user cancelled: nothing is copied or reported.
        if (!destination || destination->isEmpty())
            return;
        if (copier(source, *destination))
            Plateforme::GestionnaireDeFichiers::courant().montrer(*destination);
    });
}

}  // namespace EnregistrementMac

// The view owns this object. The binding is held by address, not copied, so that clearing it
// reaches the caller's own value.
LivraisonDeFichier::LivraisonDeFichier(QWidget* vue, Liaison<std::optional<QString>>& fichier)
    : QObject(vue), vue_(vue), fichier_(&fichier) {
    connect(&fichier, &LiaisonBase::change, this, [this] {
        // An empty value is no delivery; this also stops the change caused by the clearing below.
        if (!fichier_ || !fichier_->valeur())
            return;
        // The path is copied first, as the clearing destroys the value it comes from.
        const QString chemin = *fichier_->valeur();
        // Remise à rien d'abord : le même fichier remis plus tard est reproposé.
        fichier_->definir(std::nullopt);
        EnregistrementMac::proposer(chemin, vue_.data());
    });
}
