#include "Core/Recherche/MoteurRechercheGlobale.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Recherche.h"
#include "Core/Annulation.h"
#include "Core/Issue.h"
#include "Core/Modeles/Texte/Caracteres.h"

MoteurRechercheGlobale::MoteurRechercheGlobale(QObject* parent)
    : QObject(parent),
      tacheTitres_(new Annulation::Remplacable(this)),
      tacheContenu_(new Annulation::Remplacable(this)) {}

MoteurRechercheGlobale::~MoteurRechercheGlobale() {
    delete tacheTitres_;
    delete tacheContenu_;
}

bool MoteurRechercheGlobale::utilisable(const QString& texte) {
    return Caracteres::nombreDeCaracteres(RechercheGlobale::normaliser(texte)) >= kCaracteresMinimum;
}

void MoteurRechercheGlobale::changer(const QString& texte, API* api) {
    tacheTitres_->annuler();
    tacheContenu_->annuler();
    ++jeton_;
    echec_.reset();
    question_ = RechercheGlobale::normaliser(texte);
    if (!utilisable(question_)) {
        vue_.reset();
        contenuEnCours_ = false;
        emit change();
        return;
    }
    contenuEnCours_ = true;
    // Les attentes partent de la frappe, avant que l'écran ne se refasse.
    lancer(EtapeRecherche::titres, question_, jeton_, api, kAttenteTitresMs, tacheTitres_->nouveau());
    lancer(EtapeRecherche::contenu, question_, jeton_, api, kAttenteContenuMs, tacheContenu_->nouveau());
    emit change();
}

void MoteurRechercheGlobale::valider(API* api) {
    if (!utilisable(question_))
        return;
    // Le jeton reste : les réponses des tâches annulées tombent à leur test.
    tacheTitres_->annuler();
    tacheContenu_->annuler();
    echec_.reset();
    contenuEnCours_ = true;
    emit change();
    lancer(EtapeRecherche::contenu, question_, jeton_, api, 0, tacheContenu_->nouveau());
}

QCoro::Task<> MoteurRechercheGlobale::lancer(EtapeRecherche etape, QString question, qint64 jeton, QPointer<API> api,
                                             int apres, QObject* proprietaire) {
    QPointer<MoteurRechercheGlobale> moi(this);
    QPointer<QObject> tache(proprietaire);
    const auto courante = [&] { return moi && tache && jeton == moi->jeton_; };
    if (apres > 0) {
        // Une attente interrompue se voit au test qui suit.
        co_await essayer(Annulation::attendre(proprietaire, apres));
    }
    if (!courante() || !api)
        co_return;
    auto reponse = co_await essayer(api->rechercheGlobale(proprietaire, question, etape));
    if (!courante() || reponse.annulee())
        co_return;
    if (!reponse) {
        if (etape == EtapeRecherche::contenu)
            contenuEnCours_ = false;
        echec_ = reponse.texte();
        emit change();
        co_return;
    }
    if (etape == EtapeRecherche::contenu) {
        contenuRecuPour_ = jeton;
        contenuEnCours_ = false;
    } else if (contenuRecuPour_ == jeton) {
        co_return;
    }
    echec_.reset();
    vue_ = std::move(*reponse);
    emit change();
}
