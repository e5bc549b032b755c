#include "Core/Editeur/OuvreurDeFichierJoint.h"

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "Core/Modeles/Texte/Caracteres.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

std::optional<QString> OuvreurDeFichierJoint::identifiant(QStringView adresse) {
    if (!fichierInterne(adresse))
        return std::nullopt;
    return Caracteres::sansBlancs(adresse).mid(11).toString();
}

QCoro::Task<> OuvreurDeFichierJoint::ouvrir(QString adresse, QString nom, API* api) {
    // Un seul téléchargement à la fois : le clic suivant n'attend pas son tour.
    if (enCours_ || !api)
        co_return;
    const auto id = identifiant(adresse);
    if (!id)
        co_return;
    enCours_ = adresse;
    emit change();
    QPointer<OuvreurDeFichierJoint> moi(this);
    auto chemin = co_await essayer(api->telechargerFichierJoint(this, *id, nom));
    // Parti avec sa vue : rien ne se montre, et la copie arrivée quand même s'en va.
    if (!moi) {
        if (chemin)
            QDir(QFileInfo(*chemin).absolutePath()).removeRecursively();
        co_return;
    }
    if (chemin)
        apercu_ = *chemin;
    else
        Toasts::partage().poserErreur(chemin.texte());
    enCours_.reset();
    emit change();
}

void OuvreurDeFichierJoint::fermerLApercu() {
    apercu_.reset();
    emit change();
}
