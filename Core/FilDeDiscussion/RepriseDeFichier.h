#pragma once
// Reprendre un document produit dans une nouvelle discussion : le service la
// crée, la liste des discussions se relit, le brouillon attend l'écran de la
// discussion, qui l'ouvre ; la phrase du service se dit en succès, un échec
// par son texte (rien pour une annulation). Le travail appartient à la
// session : il survit au bouton qui l'a lancé.

#include "Core/Modeles/Models/GeneratedFile.h"

#include <qcoro/qcorotask.h>

class Session;

namespace RepriseDeFichier {
// Vrai quand la discussion neuve est prête à s'ouvrir.
QCoro::Task<bool> lancer(GeneratedFile fichier, Session* session);
}
