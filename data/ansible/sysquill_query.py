# Ansible module: the managed host's WMI root\CIMV2 classes through
# sysquill-query, returned as facts. It only reads, so it runs in check mode
# as it does otherwise, and it never reports a change. No "#!" line: Ansible
# chooses the interpreter, and installed it is data, not a program.

DOCUMENTATION = r"""
---
module: sysquill_query
short_description: Read a Linux host's hardware and software in WMI root\CIMV2 vocabulary
description:
  - Runs C(sysquill-query --format json) on the managed host and returns what
    it answers as facts, the instances of WQL queries or the rows of a page
    of the Sysquill window.
  - The host needs the sysquill package (the C(sysquill-query) program).
options:
  query:
    description:
      - One WQL query, or a list of them, for example
        C(SELECT Name, Version FROM Win32_BIOS).
      - Exactly one of I(query) and I(page) is given.
    type: raw
  page:
    description:
      - A page of the Sysquill window by caption, command or list name (see
        C(sysquill-query --pages)); its rows are returned as the window shows them.
    type: str
  host:
    description:
      - Another computer to ask, reached from the managed host over ssh
        (C(sysquill-query --host)). By default the managed host itself.
    type: str
  root:
    description:
      - A captured machine tree to read instead of the live machine
        (C(sysquill-query --root)).
    type: path
notes:
  - Supports check mode; the module only reads.
  - C(changed) is always false.
author: Sysquill maintainers
"""

EXAMPLES = r"""
- name: Firmware of every host
  sysquill_query:
    query: SELECT Manufacturer, Name, Version FROM Win32_BIOS

- name: Disks and memory modules in one call
  sysquill_query:
    query:
      - SELECT Model, Size FROM Win32_DiskDrive
      - SELECT Capacity, Speed FROM Win32_PhysicalMemory
  register: inventory

- name: The rows of the Bios page
  sysquill_query:
    page: BIOS
"""

RETURN = r"""
instances:
  description:
    - For one query, its instances, one object each with the selected
      properties as keys (numbers as numbers, null for null). For several
      queries, the instances of all of them in order. For a page, its rows as
      objects with C(Property) and C(Value).
  returned: success
  type: list
  elements: dict
query_results:
  description: For queries, one list of instances per query, in the order given.
  returned: success, with query
  type: list
  elements: list
ansible_facts:
  description: C(sysquill) holds C(instances) and, for queries, C(query_results).
  returned: success
  type: dict
"""

import json

from ansible.module_utils.basic import AnsibleModule


def command_line(executable, params):
    args = [executable, "--format", "json"]
    if params["host"] is not None:
        args += ["--host", params["host"]]
    if params["root"] is not None:
        args += ["--root", params["root"]]
    if params["page"] is not None:
        args += ["--page", params["page"]]
    else:
        # After "--" a query is never read as an option.
        args += ["--"] + params["query"]
    return args


def main():
    module = AnsibleModule(
        argument_spec=dict(
            # Not type list: Ansible splits a text at its commas, and a
            # query's select list has them.
            query=dict(type="raw"),
            page=dict(type="str"),
            host=dict(type="str"),
            root=dict(type="path"),
        ),
        mutually_exclusive=[("query", "page")],
        required_one_of=[("query", "page")],
        supports_check_mode=True,
    )
    params = module.params
    if params["query"] is not None:
        queries = params["query"] if isinstance(params["query"], list) else [params["query"]]
        if not queries or not all(isinstance(query, str) and query.strip() for query in queries):
            module.fail_json(msg="query is one query or a list of them, each a text")
        params["query"] = queries
    executable = module.get_bin_path("sysquill-query", required=True)
    args = command_line(executable, params)
    rc, out, err = module.run_command(args)
    if rc != 0:
        module.fail_json(msg=err.strip() or "sysquill-query ended with status %d" % rc, rc=rc, stderr=err, cmd=args)
    try:
        answer = json.loads(out)
    except ValueError as e:
        module.fail_json(msg="sysquill-query printed no JSON: %s" % e, rc=rc, stdout=out, stderr=err, cmd=args)
    facts = {}
    if params["page"] is not None:
        facts["instances"] = answer
    else:
        # One query prints its array; several print an array of their arrays.
        results = [answer] if len(params["query"]) == 1 else answer
        facts["query_results"] = results
        facts["instances"] = [instance for result in results for instance in result]
    # Notes on standard error (values null for lack of rights) are kept.
    module.exit_json(changed=False, stderr=err, ansible_facts=dict(sysquill=facts), **facts)


if __name__ == "__main__":
    main()
