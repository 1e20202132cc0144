/*
 * Builds a totp ticket from an issuer and optional account details, so that store tests can list
 * their tickets in one line each.
 */
#pragma once

#include <memory>
#include <string>

#include "store/service.h"

inline store::TicketRef makeTicket(std::string issuer, std::string address = "", std::string type = "",
                                   std::string tokenUID = "")
{
    auto t = std::make_shared<parseurl::OtpURL>();
    t->Type = "totp";
    t->Issuer = std::move(issuer);
    t->AT.Address = std::move(address);
    t->AT.TypeAccount = std::move(type);
    t->AT.TokenUID = std::move(tokenUID);
    return t;
}
